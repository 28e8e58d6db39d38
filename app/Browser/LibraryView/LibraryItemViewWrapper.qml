import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// One card of the Library grid: the thumbnail and title (a shimmering placeholder until the thumbnail
// is known), the selection ring, the hover dimming, the download badge of a remote favourite, and the
// card's context menu, whose entries come from the page.
Item {
    id: cell

    required property int index
    required property var model
    property LibraryPageModel pageModel: GridView.view ? GridView.view.cellContext : null
    readonly property bool isSelected: model.isSelected
    readonly property bool isRemote: model.isRemote

    width: GridView.view ? GridView.view.cellWidth : 200
    height: GridView.view ? GridView.view.cellHeight : 160
    objectName: "libraryCard:" + model.itemId
    opacity: !pageModel || !pageModel.quickLookState.isOpen || pageModel.quickLookState.itemId === model.itemId ? 1 : 0.4
    Behavior on opacity {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: Core.Animations.easeInOutBezier
        }
    }
    Component.onCompleted: if (pageModel) pageModel.loadThumbnail(index)

    Item {
        id: card
        x: 5
        width: parent.width - 10
        height: parent.height - 10

        // Made only while it shows: most cards know their thumbnail at once, and a shimmer is costly to build.
        Loader {
            active: !cardView.visible
            width: parent.width
            height: width / (16 / 9)
            sourceComponent: Shimmer {
                // Still under Quick Look, which draws the page from one picture while it does not change.
                active: !cell.pageModel || !cell.pageModel.quickLookState.isOpen
                bandWidth: 0.75
                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: 6
                    color: Core.Palette.subtleFill
                }
            }
        }

        CardItemView {
            id: cardView
            visible: cell.model.thumbnailUrl.toString() !== ""
            width: parent.width
            thumbnailUrl: cell.model.thumbnailUrl
            title: cell.model.title
            cornerRadius: 6
            // Made only while it draws something: an idle local card's ring and dimming are clear, and
            // building them for every card would slow each new list down.
            overlay: cell.isSelected || cell.isRemote || cardView.isHovered ? cardOverlay : null
        }

        Component {
            id: cardOverlay

            Item {
                id: ring
                property bool isHovered: false
                Rectangle {
                    visible: cell.isSelected
                    anchors.fill: parent
                    radius: 7
                    color: "transparent"
                    border.color: "black"
                    border.width: 6
                }
                Rectangle {
                    objectName: "selectionRing"
                    anchors.fill: parent
                    radius: 6
                    color: Qt.rgba(0, 0, 0, ring.isHovered ? 0.3 : 0)
                    border.width: 3
                    border.color: cell.isSelected ? Core.Palette.controlAccent : "transparent"
                }
                Loader {
                    active: cell.isRemote
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    sourceComponent: SymbolImage {
                        objectName: "downloadBadge"
                        name: "arrow.down.circle.fill"
                        pointSize: 20
                        color: "white"
                    }
                }
            }
        }

        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: cell.GridView.view.cellTapped(cell.index)
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: {
                cell.pageModel.secondaryClickGridRow(cell.index)
                cell.showMenu()
            }
        }
    }

    // The entries the page builds for this card, in a menu made anew each time it opens.
    function fill(menu, entries) {
        for (const entry of entries) {
            if (entry.kind === "divider") {
                menu.addItem(separatorComponent.createObject(menu))
            } else if (entry.kind === "submenu") {
                const submenu = submenuComponent.createObject(menu, { title: entry.title })
                fill(submenu, entry.entries)
                menu.addMenu(submenu)
            } else {
                menu.addItem(itemComponent.createObject(menu, { text: entry.title, entryAction: entry.action,
                                                                entryArgument: entry.argument }))
            }
        }
    }

    function showMenu() {
        const menu = contextMenuComponent.createObject(cell)
        fill(menu, pageModel.actions.menu(index))
        menu.popup()
    }

    Component {
        id: contextMenuComponent
        Menu {
            objectName: "libraryContextMenu"
            onClosed: destroy()
        }
    }

    Component {
        id: submenuComponent
        Menu {}
    }

    Component {
        id: separatorComponent
        MenuSeparator {}
    }

    Component {
        id: itemComponent
        MenuItem {
            property string entryAction
            property string entryArgument
            onTriggered: cell.pageModel.actions.trigger(cell.index, entryAction, entryArgument)
        }
    }
}
