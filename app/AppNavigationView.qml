import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core

// The main window's content: the menu bar, the sidebar beside the router's page stack, and the player
// bar floating over the bottom of the page.
Item {
    id: root

    required property var router
    required property var menuManager
    required property var windowController
    required property var noticeManager

    readonly property bool onEditor: router.baseRoute.name === "editor"
    readonly property real sidebarWidth: 180

    function dispatch(action) {
        if (action === "refresh")
            content.refresh()
        else
            menuManager.trigger(action)
    }

    AppMenuBar {
        id: menuBar
        objectName: "menuBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        model: root.menuManager.menus
        canRefresh: content.canRefresh
        onTriggered: (action) => root.dispatch(action)
    }

    Repeater {
        model: root.menuManager.shortcuts
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.sequence
                enabled: modelData.action !== "refresh" || content.canRefresh
                onActivated: root.dispatch(modelData.action)
            }
        }
    }

    SplitView {
        id: split
        anchors { left: parent.left; right: parent.right; top: menuBar.bottom; bottom: parent.bottom }
        orientation: Qt.Horizontal

        RegisteredView {
            objectName: "sidebar"
            name: "SidebarMenu"
            properties: ({ router: root.router })
            placeholderColor: palette.alternateBase
            SplitView.preferredWidth: root.sidebarWidth
            SplitView.minimumWidth: root.sidebarWidth
        }

        ContentView {
            id: content
            objectName: "content"
            router: root.router
            windowController: root.windowController
            SplitView.fillWidth: true
        }
    }

    // The player bar, kept clear of the sidebar and of the Library inspector; it leaves on the editor.
    RowLayout {
        id: playerBarRow
        objectName: "playerBarRow"
        spacing: 0
        height: 54
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.bottomMargin: root.onEditor ? -74 : 10
        opacity: root.onEditor ? 0 : 1
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Item { Layout.preferredWidth: root.sidebarWidth + 8; Layout.fillHeight: true }
        RegisteredView {
            objectName: "playerBar"
            name: "HUDBar"
            properties: ({ router: root.router })
            placeholderColor: Qt.rgba(0.18, 0.2, 0.26, 0.92)
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        Item {
            Layout.preferredWidth: root.router.inspectorWidth
            Layout.fillHeight: true
            Behavior on Layout.preferredWidth { SpringAnimation { spring: 4; damping: 0.8 } }
        }
    }

    AlertHost {}
}
