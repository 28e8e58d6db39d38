import QtQuick
import Norvane.Core as Core
import Vistrel.Views

// The Browse page in a window of its own: a titlebar band with the page's title and toolbar items, the
// page under it, as the shell lays them out. The page is made as the shell makes it, with the
// properties its route gives it.
Rectangle {
    id: root

    required property BrowseEnvironment environment
    property var pageProperties: ({})
    readonly property Item page: loader.item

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
            text: root.page ? root.page.navigationTitle : ""
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            color: Core.Palette.label
        }

        Loader {
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            sourceComponent: root.page ? root.page.toolbarItems : null
        }
    }

    Loader {
        id: loader
        anchors { left: parent.left; right: parent.right; top: band.bottom; bottom: parent.bottom }
        Component.onCompleted: setSource("qrc:/qt/qml/Vistrel/Views/BrowseView.qml",
                                         Object.assign({ environment: root.environment }, root.pageProperties))
    }
}
