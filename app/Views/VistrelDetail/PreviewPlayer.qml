import QtQuick
import Vistrel.App
import Vistrel.Media

// A vistrel's preview clip filling the item, silent and looping; it plays only while shown.
Item {
    id: view

    property string recordID
    property bool autoPlay: true
    property var manager: null
    readonly property alias model: model
    signal playerReady(var player)

    PreviewPlayerModel {
        id: model
        manager: view.manager
        autoPlay: view.autoPlay
        recordID: view.recordID
        onPlayerReady: (player) => view.playerReady(player)
    }

    VideoRenderItem {
        objectName: "video"
        anchors.fill: parent
        player: model.player
        // Not drawn (it would be black) until the clip's player is there; hidden, it would pause it.
        opacity: model.player !== null ? 1 : 0
    }

    Component.onDestruction: model.stopPreview()
}
