import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// A rounded picture tile of a card: its picture filling the tile, or shown whole over a blurred, darkened
// fill of itself; without a picture, the card's gradient with its pattern. The lower half darkens under
// the texts the cards lay there.
Item {
    id: artwork

    enum ImageMode { Fill, FitOverBackground }

    property var item
    property real cornerRadius: 16
    property int imageMode: NewDiscoverArtwork.Fill
    readonly property bool showsPicture: picture.source.toString() !== "" && image.status === Image.Ready
    readonly property bool fits: imageMode === NewDiscoverArtwork.FitOverBackground

    NewDiscoverPicture {
        id: picture
        url: artwork.item ? artwork.item.imageURL : ""
    }

    CardShadow {
        cornerRadius: artwork.cornerRadius
        blurRadius: 14
        offsetY: 9
        colour: Qt.rgba(0, 0, 0, 0.18)
    }

    Item {
        id: tile
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: tile.width
                height: tile.height
                radius: artwork.cornerRadius
            }
        }

        NewDiscoverDiagonalGradient {
            anchors.fill: parent
            visible: !artwork.showsPicture
            colors: artwork.item ? artwork.item.colors : []
        }

        NewDiscoverPattern {
            anchors.fill: parent
            visible: !artwork.showsPicture
            opacity: 0.75
            kind: artwork.item ? artwork.item.pattern : NewDiscoverPattern.SoftOrbits
        }

        Item {
            anchors.fill: parent
            visible: artwork.showsPicture && artwork.fits

            Image {
                id: backdrop
                anchors.fill: parent
                visible: false
                source: artwork.fits ? picture.source : ""
                fillMode: Image.PreserveAspectCrop
                layer.enabled: true
                layer.effect: SaturationEffect { saturation: 1.15 }
            }
            FastBlur {
                anchors.fill: parent
                source: backdrop
                radius: 22
                transparentBorder: true
                scale: 1.12
            }
            // The darker backdrop, then the shade over the whole tile.
            Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.14) }
            Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.18) }
        }

        Image {
            id: image
            anchors.fill: parent
            visible: artwork.showsPicture
            source: picture.source
            fillMode: artwork.fits ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            layer.enabled: visible
            layer.effect: SaturationEffect { saturation: artwork.fits ? 1.05 : 1.08 }
        }

        // A filling picture is a shade darker (brightness −0.02).
        Rectangle {
            anchors.fill: parent
            visible: artwork.showsPicture && !artwork.fits
            color: Qt.rgba(0, 0, 0, 0.02)
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.52) }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: artwork.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
        antialiasing: true
    }
}
