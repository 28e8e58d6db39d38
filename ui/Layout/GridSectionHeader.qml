import QtQuick
import Norvane.Core as Core

// A full-width row 52 points tall with a bold title resting on its bottom edge, flush left.
// (`text`, since an Item's `data` is its children.)
Item {
    id: header

    property string text

    implicitWidth: title.implicitWidth
    implicitHeight: 52

    Text {
        id: title
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        text: header.text
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.bold: true
        color: Core.Palette.label
    }
}
