import QtQuick
import Vistrel.Views

// The display menu button: "display" or "display.2" by the mode; a click opens the display-mode panel
// above it, a second click closes it. The button looks selected while the panel shows.
HUDBarButtonItem {
    id: root

    readonly property alias menu: menu

    isSelected: menu.isShowing
    helpText: qsTr("Display Mode & Settings")
    onPressStarted: menu.press()
    onTapped: menu.toggle()

    HUDDisplayMenuModel {
        id: menu
        anchor: frameAnchor
    }

    ButtonScreenFrameAnchor {
        id: frameAnchor
        objectName: "buttonScreenFrameAnchor"
        width: root.width
        height: root.height
    }

    HUDSymbol {
        width: 40
        height: parent.height
        name: menu.symbolName
        pointSize: 15
        color: root.foreground
    }

    Component {
        id: popoverComponent
        DisplayModePopover {}
    }

    // Made once, outside the bar; the panel hosts it from the first show on.
    property Item popover: null
    Component.onCompleted: {
        popover = popoverComponent.createObject(null, { model: menu.popover })
        menu.content = popover
    }

    Connections {
        target: root.popover
        function report() {
            root.menu.panelController.contentSizeDidChange(root.popover.idealHeight, root.popover.layoutAnimating)
        }
        function onIdealHeightChanged() { Qt.callLater(report) }
        function onLayoutAnimatingChanged() { Qt.callLater(report) }
    }
}
