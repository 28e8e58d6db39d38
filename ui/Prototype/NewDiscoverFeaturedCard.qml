import QtQuick
import Vistrel.UI

// A hero tile: the card's picture filling it, kicker, title and subtitle at its bottom-leading corner.
NewDiscoverArtwork {
    id: card

    cornerRadius: 16
    imageMode: NewDiscoverArtwork.Fill

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 18
        spacing: 6

        Text {
            text: card.item ? card.item.kicker.toUpperCase() : ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.72)
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 1.6
        }
        Text {
            width: parent.width
            text: card.item ? card.item.title : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: card.item ? card.item.subtitle : ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.72)
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
