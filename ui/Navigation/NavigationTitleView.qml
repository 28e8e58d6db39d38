import QtQuick
import Norvane.Core as Core

// The large page title: bold 34 pt text 8 pt below the top of a row 46 pt tall, as wide as its container.
// No text makes an empty row.
Item {
    id: row

    property var text: undefined

    implicitHeight: 46
    width: parent ? parent.width : implicitWidth

    Text {
        x: 0
        y: 8
        text: row.text === undefined || row.text === null ? "" : row.text
        textFormat: Text.PlainText
        font.pixelSize: 34
        font.bold: true
        color: Core.Palette.label
    }
}
