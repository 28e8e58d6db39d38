import QtQuick
import QtQuick.Controls

// The menu bar over the menu model; shortcuts are listened to by the window, the items only show them.
MenuBar {
    id: bar

    property var model: []
    property bool canRefresh: false
    // The menus' items, made once this turns true: a closed menu shows only its title.
    property bool itemsMade: true
    signal triggered(string action)
    // The item that had the keyboard when a menu opened: Edit's items act on it, not on the menu.
    property Item focusBefore: null

    // A menu closed by Escape while the pointer rests on its title leaves the bar thinking a menu is
    // open, and the next title clicked would only be highlighted: titles do not track the hover.
    delegate: MenuBarItem { hoverEnabled: false }

    Instantiator {
        model: bar.model
        delegate: Menu {
            id: menu
            required property var modelData
            title: modelData.title
            // A menu is a popup of its own and keeps the colours it was made with: it takes the bar's,
            // which follow the appearance, for what the styles draw it with.
            palette.window: bar.palette.window
            palette.windowText: bar.palette.windowText
            palette.base: bar.palette.base
            palette.text: bar.palette.text
            palette.light: bar.palette.light
            palette.midlight: bar.palette.midlight
            palette.mid: bar.palette.mid
            palette.dark: bar.palette.dark
            palette.shadow: bar.palette.shadow
            onAboutToShow: bar.focusBefore = bar.Window.activeFocusItem

            Instantiator {
                active: bar.itemsMade
                model: menu.modelData.items
                delegate: MenuItem {
                    id: entry
                    required property var modelData
                    readonly property bool separator: modelData.separator === true
                    // The style draws a checkable item's box where the content starts: the title goes beside it.
                    readonly property real indicatorInset: checkable && indicator ? indicator.width + spacing : 0
                    text: separator ? "" : modelData.text
                    enabled: !separator && (modelData.action !== "refresh" || bar.canRefresh)
                    checkable: modelData.checkable === true
                    checked: modelData.checked === true
                    height: separator ? 9 : implicitHeight
                    contentItem: Item {
                        implicitWidth: entry.indicatorInset + title.implicitWidth + keys.implicitWidth + 40
                        implicitHeight: title.implicitHeight
                        Label { id: title; text: entry.text; x: entry.indicatorInset
                                color: bar.palette.windowText
                                anchors.verticalCenter: parent.verticalCenter; opacity: entry.enabled ? 1 : 0.5 }
                        Label { id: keys; text: modelData.shortcut || ""; opacity: 0.6
                                color: bar.palette.windowText
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter } }
                        Rectangle { visible: separator; height: 1; color: bar.palette.mid; width: parent.width
                                    anchors.verticalCenter: parent.verticalCenter }
                    }
                    onTriggered: {
                        if (bar.focusBefore)
                            bar.focusBefore.forceActiveFocus()
                        bar.triggered(modelData.action)
                    }
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
        onObjectAdded: (index, object) => bar.insertMenu(index, object)
        onObjectRemoved: (index, object) => bar.removeMenu(object)
    }
}
