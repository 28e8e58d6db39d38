import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// One playlist's page: its artwork blurred behind a header with the name, the count and Play, then its
// items as rows that select, reorder by dragging and answer the arrow keys. A playlist that is gone
// shows "Playlist not found".
Item {
    id: page

    property var route
    property var router
    // The route's id is "playlistDetail:<UUID>".
    property string playlistId: route ? route.id.substring(route.id.indexOf(":") + 1) : ""

    readonly property string navigationTitle: detail.navigationTitle
    readonly property Component toolbarItems: detail.hasToolbar ? toolbarComponent : null
    readonly property alias model: detail
    readonly property alias list: list

    PlaylistDetailModel {
        id: detail
        playlistId: page.playlistId
        onScrollToRowRequested: (row) => list.positionViewAtIndex(row, ListView.Center)
    }

    function presentSheet() {
        sheetComponent.createObject(page, { editingId: detail.playlistId }).open()
    }

    Label {
        objectName: "notFound"
        anchors.centerIn: parent
        visible: !detail.found
        text: "Playlist not found"
        color: Core.Palette.secondaryLabel
    }

    // The artwork, blurred, under the window's colour; a new image cross-fades over the old one. The blur
    // runs on a quarter of the size and is shown scaled up; a deviation of 27 px spreads an edge over about
    // 70 px, as the radius-80 blur drawn at full size did. The veil is blurred with the artwork (a blur
    // leaves an even colour as it is), so the window is filled once a frame, not twice.
    AtmosphericBlurredImage {
        id: background
        objectName: "detailBackground"
        anchors.fill: parent
        visible: detail.found
        blurRadius: 27

        CrossFadeImage {
            anchors.fill: parent
            source: detail.headerImageUrl
            animated: detail.headerAnimated
        }
        Rectangle {
            anchors.fill: parent
            color: page.palette.window
            opacity: 0.8
        }
    }

    ListView {
        id: list
        objectName: "itemList"
        anchors.fill: parent
        visible: detail.found
        clip: true
        model: detail.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Component.onCompleted: detail.listAppeared()
        Component.onDestruction: detail.listDisappeared()

        header: Item {
            width: list.width
            height: 24 + 200 + 16

            CardThumbnailView {
                objectName: "headerArtwork"
                x: 50
                y: 24
                width: 200
                height: 200
                cornerRadius: 10
                shadow: true
                FavoritesArtworkContent {
                    anchors.fill: parent
                    visible: detail.isFavorites
                }
                // Also for a file that is missing or no image. The faint fill lies on the window's colour,
                // which is what shows behind the header without an image: the frame's shadow must not show
                // through it.
                Rectangle {
                    objectName: "headerPlaceholder"
                    anchors.fill: parent
                    visible: !detail.isFavorites && !headerImage.ready
                    radius: 10
                    color: page.palette.window
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.08)
                    }
                }
                CrossFadeImage {
                    id: headerImage
                    objectName: "headerImage"
                    anchors.fill: parent
                    visible: !detail.isFavorites
                    sourceSize: Qt.size(400, 400)
                    source: detail.headerImageUrl
                    animated: detail.headerAnimated
                }
            }

            Column {
                anchors {
                    left: parent.left; leftMargin: 50 + 200 + 16
                    right: playButton.left; rightMargin: 16
                    verticalCenter: parent.verticalCenter; verticalCenterOffset: 4
                }
                spacing: 4
                Label {
                    objectName: "headerName"
                    width: parent.width
                    text: detail.name
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Core.Palette.label
                }
                Label {
                    objectName: "headerCount"
                    text: detail.countText
                    font.pixelSize: 12
                    color: Core.Palette.secondaryLabel
                }
            }

            Item {
                id: playButton
                objectName: "playButton"
                anchors { right: parent.right; rightMargin: 50; verticalCenter: parent.verticalCenter; verticalCenterOffset: 4 }
                width: 140
                height: 36
                // The thin material over the blurred artwork, then a faint tint and edge of the label colour.
                Core.VisualEffectView {
                    objectName: "playMaterial"
                    anchors.fill: parent
                    material: 26
                    cornerRadius: height / 2
                    backdrop: background
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)
                    border.width: 1
                    border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.15)
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        pointSize: 14
                        name: "play.fill"
                        color: Core.Palette.label
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Play"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Core.Palette.label
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (detail.playControl.showsMenu)
                            playMenu.popup(playButton, 0, playButton.height)
                        else
                            detail.playControl.play()
                    }
                }
                DisplayMenu {
                    id: playMenu
                    objectName: "playMenu"
                    control: detail.playControl
                }
            }
        }

        delegate: Item {
            id: entry
            required property int index
            required property string vistrelId
            required property string title
            required property string durationText
            required property url thumbnailUrl
            required property bool selected
            required property bool dropTarget
            objectName: "row:" + index
            width: list.width
            height: 71

            PlaylistItemRowView {
                id: rowView
                width: parent.width
                height: 70
                title: entry.title
                durationText: entry.durationText
                thumbnailUrl: entry.thumbnailUrl
                isSelected: entry.selected
                isDropTarget: entry.dropTarget
                removable: !detail.isFavorites
                onTapped: detail.select(entry.index)
                onRemoveClicked: detail.removeRow(entry.index)

                Drag.dragType: Drag.Automatic
                Drag.supportedActions: Qt.MoveAction
                Drag.mimeData: ({ "text/plain": entry.vistrelId })
                Drag.onDragStarted: detail.beginDrag(entry.index)
                Drag.onDragFinished: detail.endDrag()

                // The platform drag runs on its own once started, and clears `Drag.active` when it ends.
                DragHandler {
                    target: null
                    onActiveChanged: {
                        if (active)
                            rowView.Drag.active = true
                    }
                }
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: {
                        rowMenu.row = entry.index
                        rowMenu.entries = detail.rowMenu(entry.index)
                        rowMenu.popup()
                    }
                }
            }
            Rectangle {
                anchors { left: parent.left; leftMargin: 50; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
            }
            DropArea {
                anchors.fill: parent
                keys: ["text/plain"]
                onEntered: detail.dragEntered(entry.index)
                onExited: detail.dragExited(entry.index)
                onDropped: (drop) => {
                    if (detail.drop(entry.index, drop.text)) {
                        drop.acceptProposedAction()
                    } else {
                        drop.accepted = false
                    }
                }
            }
        }

        footer: Item {
            width: list.width
            height: detail.isEmpty ? Math.max(list.height - (list.headerItem ? list.headerItem.height : 0), 300) : 64

            Column {
                objectName: "emptyState"
                visible: detail.isEmpty
                anchors { centerIn: parent; verticalCenterOffset: -27 }
                spacing: 16
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    pointSize: 48
                    name: "music.note.list"
                    color: Core.Palette.secondaryLabel
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Playlist is Empty"
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: Core.Palette.label
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(300, implicitWidth)
                    text: "Add vistrels from your library using the right-click menu."
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Core.Palette.secondaryLabel
                }
            }
        }
    }

    EntryMenu {
        id: rowMenu
        objectName: "rowMenu"
        property int row: -1
        onChosen: (action, argument) => detail.triggerRowAction(row, action, argument)
    }

    EntryMenu {
        id: actionsMenu
        objectName: "actionsMenu"
        entries: detail.actions
        onChosen: (action) => {
            if (action === "edit")
                page.presentSheet()
            else if (action === "delete")
                deleteDialog.open()
            else if (action === "duplicate")
                detail.duplicate()
            else
                detail.toggleFavorite()
        }
    }

    DeletePlaylistDialog {
        id: deleteDialog
        message: detail.deleteMessage
        onConfirmed: detail.confirmDelete()
    }

    Component {
        id: sheetComponent
        NewPlaylistSheet {}
    }

    Component {
        id: toolbarComponent
        Row {
            spacing: 4
            Core.ToolbarButton {
                objectName: "editPlaylistButton"
                onClicked: page.presentSheet()
                ToolTip.visible: hovered
                ToolTip.text: "Edit Playlist"
                SymbolImage {
                    width: 16
                    height: 16
                    name: "square.and.pencil"
                    color: Core.Palette.label
                }
            }
            Core.ToolbarButton {
                id: actionsButton
                objectName: "actionsButton"
                onClicked: actionsMenu.popup(actionsButton, 0, actionsButton.height)
                SymbolImage {
                    width: 16
                    height: 16
                    name: "ellipsis"
                    color: Core.Palette.label
                }
            }
        }
    }
}
