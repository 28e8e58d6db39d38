import QtQuick
import Vistrel.UI

// A collection tile: its artwork shown whole over a blurred fill of itself, "COLLECTION", title and
// subtitle at the bottom-leading corner.
NewDiscoverArtwork {
    id: card

    property var collection

    item: collection ? collection.artwork : null
    cornerRadius: 16
    imageMode: NewDiscoverArtwork.FitOverBackground

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 5

        Text {
            text: qsTr("COLLECTION")
            color: Qt.rgba(1, 1, 1, 0.68)
            font.pixelSize: 9
            font.bold: true
            font.letterSpacing: 1.4
        }
        Text {
            width: parent.width
            text: card.collection ? card.collection.title : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 17
            font.bold: true
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
        Text {
            width: parent.width
            text: card.collection ? card.collection.subtitle : ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.72)
            font.pixelSize: 12
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }
}
