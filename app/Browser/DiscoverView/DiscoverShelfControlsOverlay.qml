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

    // The controls drawn before the last change: a shelf's pair that a removal takes away fades from them.
    property var drawnControls: []

    Connections {
        target: overlay.controlsState
        function onVisibleControlsChanged() {
            overlay.controlsState.refreshExclusionFrames()
            const now = overlay.controlsState.visibleControls
            if (overlay.shown && overlay.controlsState.removalAnimated) {
                for (const gone of overlay.drawnControls) {
                    if (!now.some(control => control.sectionID === gone.sectionID))
                        leaving.createObject(overlay, { modelData: gone })
                }
            }
            // A copy: the property's list is read anew from the state each time.
            overlay.drawnControls = Array.from(now, control => Object.assign({}, control))
        }
    }
    Component.onDestruction: if (controlsState) controlsState.clearExclusionFrames()

    component ShelfControls: Item {
        id: pair
        required property var modelData
        // 0 while shown, 1 once gone: each button then fades and shrinks to 0.85 towards its own edge.
        property real removal: 0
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
            transformOrigin: Item.Left
            scale: 1 - 0.15 * pair.removal
            opacity: 1 - pair.removal
            onClicked: overlay.navigateShelf(pair.modelData.sectionID, -1)
        }
        CarouselNavButton {
            objectName: "shelfRight"
            visible: pair.modelData.showsRight
            direction: CarouselNavButton.Direction.Right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            transformOrigin: Item.Right
            scale: 1 - 0.15 * pair.removal
            opacity: 1 - pair.removal
            onClicked: overlay.navigateShelf(pair.modelData.sectionID, 1)
        }
    }

    Repeater {
        model: overlay.shown && overlay.controlsState ? overlay.controlsState.visibleControls : []
        ShelfControls {}
    }

    // A removed pair: drawn where it was, taking no clicks, eased out over 0.12 s and then gone.
    Component {
        id: leaving
        ShelfControls {
            id: fading
            objectName: "shelfControlsLeaving:" + modelData.sectionID
            enabled: false
            NumberAnimation on removal {
                from: 0
                to: 1
                duration: 120
                // The ease-out timing curve.
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
                onFinished: fading.destroy()
            }
        }
    }
}
