import QtQuick
import Norvane.Core as Core

// A badge: the upper-cased label in its colour over the same colour at 0.15.
Rectangle {
    id: badge

    property string label
    property color tint

    implicitWidth: text.implicitWidth + 12
    implicitHeight: text.implicitHeight + 4
    radius: 4
    color: Qt.rgba(tint.r, tint.g, tint.b, tint.a * 0.15)
    antialiasing: true

    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        color: badge.tint
    }
}
