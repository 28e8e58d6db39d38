import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// Every playlist as a card, the Favorites playlist first, in columns of at least 178 px. A card opens its
// playlist's page; a user playlist's card has a menu; the toolbar's "plus" makes a new playlist.
Item {
    id: page

    property var route
    property var router

    readonly property string navigationTitle: "Playlists"
    readonly property Component toolbarItems: toolbarComponent
    readonly property alias model: pageModel

    PlaylistsPageModel {
        id: pageModel
    }

    function presentSheet(editingId) {
        sheetComponent.createObject(page, { editingId: editingId }).open()
    }

    GridView {
        id: grid
        objectName: "playlistGrid"
        // Each cell carries the gap after its card, so the last column's gap lies in the right padding.
        anchors { left: parent.left; leftMargin: 16; top: parent.top; bottom: parent.bottom }
        width: parent.width - 16 + 0.5
        topMargin: 16
        bottomMargin: 80
        clip: true
        readonly property real cardWidth: pageModel.columnWidth(page.width - 32)
        cellWidth: cardWidth + 16
        cellHeight: cardWidth + 5 + 34 + 16
        model: pageModel.cards
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        delegate: Item {
            id: cell
            required property int index
            required property string playlistId
            required property string name
            required property string countText
            required property url artworkUrl
            required property bool isFavorite
            required property bool isFavorites
            width: grid.cellWidth
            height: grid.cellHeight

            PlaylistCardView {
                objectName: "card:" + cell.name
                width: grid.cardWidth
                playlistId: cell.playlistId
                name: cell.name
                countText: cell.countText
                artworkUrl: cell.artworkUrl
                isFavorite: cell.isFavorite
                isFavorites: cell.isFavorites
                onTapped: pageModel.open(cell.playlistId)
                onMenuRequested: (x, y) => {
                    const entries = pageModel.cardMenu(cell.playlistId)
                    if (entries.length === 0)
                        return
                    cardMenu.playlistId = cell.playlistId
                    cardMenu.entries = entries
                    cardMenu.popup()
                }
            }
        }

        add: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: Core.Animations.standardDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Core.Animations.easeInOutBezier
            }
        }
        remove: Transition {
            NumberAnimation {
                property: "opacity"
                to: 0
                duration: Core.Animations.standardDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Core.Animations.easeInOutBezier
            }
        }
        displaced: Transition {
            NumberAnimation {
                properties: "x,y"
                duration: Core.Animations.standardDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Core.Animations.easeInOutBezier
            }
        }
        move: Transition {
            NumberAnimation {
                properties: "x,y"
                duration: Core.Animations.standardDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Core.Animations.easeInOutBezier
            }
        }
    }

    EntryMenu {
        id: cardMenu
        objectName: "cardMenu"
        property string playlistId
        onChosen: (action) => {
            if (action === "edit") {
                page.presentSheet(playlistId)
            } else if (action === "delete") {
                deleteDialog.playlistId = playlistId
                deleteDialog.message = pageModel.deleteMessage(playlistId)
                deleteDialog.open()
            } else {
                pageModel.triggerCardAction(playlistId, action)
            }
        }
    }

    DeletePlaylistDialog {
        id: deleteDialog
        property string playlistId
        onConfirmed: pageModel.triggerCardAction(playlistId, "delete")
    }

    Component {
        id: sheetComponent
        NewPlaylistSheet {}
    }

    Component {
        id: toolbarComponent
        Core.ToolbarButton {
            objectName: "newPlaylistButton"
            onClicked: page.presentSheet("")
            ToolTip.visible: hovered
            ToolTip.text: "New Playlist"
            SymbolImage {
                width: 16
                height: 16
                name: "plus"
                color: Core.Palette.label
            }
        }
    }
}
