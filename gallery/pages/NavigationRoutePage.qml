import QtQuick

// A fixture page for a route: its name over a colour of its own, and a list of rows.
Rectangle {
    id: page

    property var route
    readonly property string name: route ? route.value : ""
    readonly property string title: name

    implicitWidth: 360
    implicitHeight: 240
    color: Qt.hsla((name.length * 0.13 + name.charCodeAt(0) * 0.071) % 1, 0.45, 0.55, 1)

    Text {
        x: 24
        y: 72
        text: page.name
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
    Column {
        x: 24
        y: 124
        spacing: 6
        Repeater {
            model: 5
            Rectangle {
                required property int index
                width: 260 - index * 24
                height: 14
                radius: 7
                color: Qt.rgba(1, 1, 1, 0.35)
            }
        }
    }
}
