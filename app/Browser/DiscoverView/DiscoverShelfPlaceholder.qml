import QtQuick

// The cheap stand-in of a shelf card under "plainShelves": a rounded tile with the card's title.
Rectangle {
    property string title

    radius: 14
    color: Qt.rgba(palette.placeholderText.r, palette.placeholderText.g, palette.placeholderText.b, 0.18)

    Text {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: parent.width - 32
        text: parent.title
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: palette.placeholderText
        elide: Text.ElideRight
    }
}
