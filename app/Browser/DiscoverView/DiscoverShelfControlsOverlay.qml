import QtQuick
import Vistrel.UI
import Vistrel.Views

// The chevrons of the shelf under the pointer, drawn above the shelves and their promoted cards; their
// rectangles are kept out of card promotion through the state's exclusion frames.
Item {
    id: overlay

    property DiscoverShelfControlsState controlsState
    readonly property bool shown: !VistrelPerformanceIsolation.isModeEnabled("noDiscoverShelfControlsPreference")

    signal navigateShelf(string sectionID, int delta)

    Connections {
        target: overlay.controlsState
        function onVisibleControlsChanged() { overlay.controlsState.refreshExclusionFrames() }
    }
    Component.onDestruction: if (controlsState) controlsState.clearExclusionFrames()

    Repeater {
        model: overlay.shown && overlay.controlsState ? overlay.controlsState.visibleControls : []

        Item {
            id: pair
            required property var modelData
            objectName: "shelfControls:" + modelData.sectionID
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height

            CarouselNavButton {
                objectName: "shelfLeft"
                visible: pair.modelData.showsLeft
                direction: CarouselNavButton.Direction.Left
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: overlay.navigateShelf(pair.modelData.sectionID, -1)
            }
            CarouselNavButton {
                objectName: "shelfRight"
                visible: pair.modelData.showsRight
                direction: CarouselNavButton.Direction.Right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onClicked: overlay.navigateShelf(pair.modelData.sectionID, 1)
            }
        }
    }
}
