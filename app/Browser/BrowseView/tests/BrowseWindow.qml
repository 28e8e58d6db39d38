import QtQuick
import Norvane.Core as Core
import Vistrel.Views

// The Browse page in a window of its own: a titlebar band with the page's title and toolbar items, the
// page under it, as the shell lays them out.
Rectangle {
    id: root

    required property var route
    required property BrowseEnvironment environment
    readonly property alias page: page

    color: Core.Palette.isDark ? "#1e1e1e" : "#f6f6f6"

    Rectangle {
        id: band
        objectName: "toolbarBand"
        z: 1
        width: parent.width
        height: 52
        // Translucent like the window's toolbar material, which the page scrolls under.
        color: Core.Palette.isDark ? "#d92a2a2a" : "#d9ececec"

        Text {
            objectName: "navigationTitle"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: page.navigationTitle
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            color: Core.Palette.label
        }

        Loader {
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            sourceComponent: page.toolbarItems
        }
    }

    BrowseView {
        id: page
        anchors { left: parent.left; right: parent.right; top: band.bottom; bottom: parent.bottom }
        route: root.route
        environment: root.environment
    }
}
