import QtQuick
import Vistrel.App
import QtQuick.Layouts

// The main window's sidebar: the page rows at the top; the update row (while there is one), the
// profile, Feedback and Settings at the bottom. It draws no background of its own.
Item {
    id: menu

    required property SidebarMenuModel model
    // False leaves out the profile row's avatar, whose mask and ring a first run would otherwise compile
    // before it can draw the first frame.
    property bool polished: true

    ColumnLayout {
        anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 10; bottomMargin: 10 }
        spacing: 0

        Repeater {
            model: menu.model.topRows
            SidebarItemView {
                required property var modelData
                objectName: "row:" + modelData.key
                Layout.fillWidth: true
                title: modelData.title
                symbol: modelData.symbol
                selected: menu.model.selectedRow === modelData.key
                onTapped: menu.model.open(modelData.key)
            }
        }

        Item { Layout.fillHeight: true }

        UpdateSidebarItemView {
            objectName: "row:update"
            Layout.fillWidth: true
            visible: menu.model.isUpdateAvailable
            title: menu.model.updateTitle
            onTapped: menu.model.checkForUpdates()
        }
        ProfileSidebarItemView {
            objectName: "row:userProfile"
            Layout.fillWidth: true
            selected: menu.model.selectedRow === "user_profile"
            polished: menu.polished
            avatar: menu.model.avatar
            ringColors: menu.model.ringColors
            onTapped: menu.model.openProfile()
        }
        Repeater {
            model: menu.model.bottomRows
            SidebarItemView {
                required property var modelData
                objectName: "row:" + modelData.key
                Layout.fillWidth: true
                title: modelData.title
                symbol: modelData.symbol
                selected: menu.model.selectedRow === modelData.key
                onTapped: menu.model.open(modelData.key)
            }
        }
    }
}
