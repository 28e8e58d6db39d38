import QtQuick
import QtQuick.Controls

// A menu built from the entry lists the playlist models give: {text, action, argument, destructive} for
// an item, {separator: true}, {text, entries} for a submenu. Choosing an item reports its action.
Menu {
    id: menu

    property var entries: []
    signal chosen(string action, string argument)

    onEntriesChanged: {
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        fill(menu, entries)
    }

    function fill(target, list) {
        for (const entry of list) {
            if (entry.separator) {
                target.addItem(separatorComponent.createObject(target.contentItem))
            } else if (entry.entries !== undefined) {
                const submenu = submenuComponent.createObject(target, { title: entry.text })
                fill(submenu, entry.entries)
                target.addMenu(submenu)
            } else {
                target.addItem(itemComponent.createObject(target.contentItem, {
                    text: entry.text, entryAction: entry.action, entryArgument: entry.argument,
                    destructive: entry.destructive
                }))
            }
        }
    }

    Component {
        id: separatorComponent
        MenuSeparator {}
    }
    Component {
        id: submenuComponent
        Menu {}
    }
    Component {
        id: itemComponent
        MenuItem {
            property string entryAction
            property string entryArgument
            property bool destructive
            objectName: "menuItem:" + text
            Component.onCompleted: {
                if (destructive) {
                    palette.windowText = "#e0443e"
                    palette.text = "#e0443e"
                    palette.buttonText = "#e0443e"
                }
            }
            onTriggered: menu.chosen(entryAction, entryArgument)
        }
    }
}
