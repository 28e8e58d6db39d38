import QtQuick
import Vistrel.DiscoverHero

// Shows the hero's one preview item: takes it from wherever it stands when `active`, and hands it to
// `parking` when it goes, so that the item never leaves the window (which would cost its render context).
Item {
    id: holder

    property DiscoverHeroPreviewPlaybackController controller
    property bool active: true
    property Item parking: null

    function adopt() {
        if (!controller || !active)
            return
        const view = controller.previewView
        view.parent = holder
        view.x = 0
        view.y = 0
        view.width = Qt.binding(() => holder.width)
        view.height = Qt.binding(() => holder.height)
    }
    function release() {
        if (controller && controller.previewView.parent === holder && parking)
            controller.previewView.parent = parking
    }

    onActiveChanged: active ? adopt() : release()
    onControllerChanged: adopt()
    Component.onCompleted: adopt()
    Component.onDestruction: release()
}
