import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// One playlist as a square artwork tile over its name and item count. Hovering darkens the tile and
// brings up a round Play control in its lower right corner; a star marks a favourite playlist.
Item {
    id: card

    property string playlistId
    property string name
    property string countText
    property url artworkUrl
    property bool isFavorite: false
    property bool isFavorites: false
    readonly property bool hovered: cardArea.containsMouse || playArea.containsMouse
    readonly property alias model: cardModel

    signal tapped()
    signal menuRequested(real x, real y)

    implicitWidth: 178
    implicitHeight: tile.height + 5 + texts.implicitHeight

    PlaylistCardModel {
        id: cardModel
        playlistId: card.playlistId
        artworkUrl: card.artworkUrl
    }

    Component.onCompleted: cardModel.appeared()
    Component.onDestruction: cardModel.disappeared()

    MouseArea {
        id: cardArea
        objectName: "cardArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                card.menuRequested(mouse.x, mouse.y)
            else
                card.tapped()
        }
    }

    Item {
        id: tile
        objectName: "tile"
        width: card.width
        height: width

        // Only the Favorites card carries the layered star artwork.
        Loader {
            anchors.fill: parent
            active: card.isFavorites
            sourceComponent: CardThumbnailView {
                cornerRadius: 10
                shadow: true
                FavoritesArtworkContent {
                    anchors.fill: parent
                }
            }
        }
        CardImageThumbnailView {
            objectName: "artwork"
            anchors.fill: parent
            visible: !card.isFavorites
            image: card.isFavorites ? "" : cardModel.imageSource
            cornerRadius: 10
            shadow: true
            onStatusChanged: {
                if (status === Image.Ready || status === Image.Error)
                    cardModel.loadFinished()
            }
        }

        Rectangle {
            objectName: "hoverShade"
            anchors.fill: parent
            radius: 10
            color: "black"
            opacity: card.hovered ? 0.25 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: Core.Animations.standardDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Core.Animations.easeInOutBezier
                }
            }
        }

        SymbolImage {
            id: star
            objectName: "favoriteStar"
            visible: card.isFavorite
            anchors { top: parent.top; right: parent.right; margins: 6 }
            width: 13
            height: 13
            pointSize: 11
            weight: SymbolImage.Semibold
            name: "star.fill"
            color: "#ffcc00"
            layer.enabled: visible
            layer.effect: DropShadow {
                radius: 2
                verticalOffset: 1
                color: Qt.rgba(0, 0, 0, 0.4)
            }
        }

        Item {
            id: playControl
            objectName: "playControl"
            anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
            width: 32
            height: 32
            visible: opacity > 0
            opacity: card.hovered ? 1 : 0
            scale: card.hovered ? 1 : 0.8
            Behavior on opacity {
                NumberAnimation {
                    duration: Core.Animations.standardDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Core.Animations.easeInOutBezier
                }
            }
            Behavior on scale {
                NumberAnimation {
                    duration: Core.Animations.standardDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Core.Animations.easeInOutBezier
                }
            }

            // Drawn in one pass: an offscreen shadow for every card the pointer crosses while the grid
            // scrolls under it cost more memory than the grid itself.
            CardShadow {
                cornerRadius: playControl.width / 2
                blurRadius: 4
                offsetY: 2
                colour: Qt.rgba(0, 0, 0, 0.3)
            }
            Rectangle {
                id: material
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(0.55, 0.55, 0.58, 0.55)
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "white"
                opacity: playArea.containsMouse ? 0.15 : 0
            }
            SymbolImage {
                anchors.centerIn: parent
                width: 14
                height: 14
                pointSize: 13
                weight: SymbolImage.Semibold
                name: "play.fill"
                color: "white"
            }
            MouseArea {
                id: playArea
                objectName: "playArea"
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    if (cardModel.playControl.showsMenu) {
                        const menu = displayMenuComponent.createObject(playControl)
                        menu.closed.connect(menu.destroy)
                        menu.popup(playControl, 0, playControl.height)
                    } else {
                        cardModel.playControl.play()
                    }
                }
            }
            // Made when it opens: a grid of many cards holds no menus.
            Component {
                id: displayMenuComponent
                DisplayMenu {
                    objectName: "displayMenu"
                    control: cardModel.playControl
                }
            }
        }
    }

    Column {
        id: texts
        anchors { top: tile.bottom; topMargin: 5; left: parent.left; right: parent.right }
        spacing: 1
        Label {
            width: parent.width
            text: card.name
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: Core.Palette.label
        }
        Label {
            width: parent.width
            text: card.countText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: Core.Palette.secondaryLabel
        }
    }
}
