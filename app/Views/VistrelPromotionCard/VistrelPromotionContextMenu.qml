import QtQuick
import QtQuick.Controls
import Vistrel.Views

// Turns a card's menu entries into a menu that opens over `parent`; give `menuFor` to the promotion
// host as its contextMenu. Each menu removes itself once closed.
Item {
    id: menus

    visible: false

    function menuFor(vistrelID) {
        const menu = menuComponent.createObject(menus.parent)
        for (const entry of VistrelPromotionCard.makeContextMenu(vistrelID, menu))
            menu.addItem(itemComponent.createObject(menu, {entry: entry}))
        return menu
    }

    Component {
        id: menuComponent
        Menu {
            onClosed: destroy()
        }
    }

    Component {
        id: itemComponent
        MenuItem {
            required property VistrelPromotionMenuAction entry
            text: entry.title
            onTriggered: entry.runMenuAction()
        }
    }
}
