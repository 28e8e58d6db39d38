import QtQuick

// The card of the collection pages: a fixture picture (or, for pixel checks, a solid colour by index) with
// its title; the same delegate in the grids and in the plain GridView baseline.
Rectangle {
    id: card

    required property int index
    required property string title
    required property int ordinal
    property bool solid: false
    property var thumbnails: []
    readonly property var solidColors: ["#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff"]

    color: solid ? solidColors[ordinal % solidColors.length] : "#3a3a40"
    radius: solid ? 0 : 14
    clip: !solid

    Image {
        anchors.fill: parent
        visible: !card.solid && card.thumbnails.length > 0
        source: visible ? card.thumbnails[card.ordinal % card.thumbnails.length] : ""
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: 480
        sourceSize.height: 300
    }

    Text {
        visible: !card.solid
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 12
        text: card.title
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
