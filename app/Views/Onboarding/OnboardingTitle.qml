import QtQuick
import Norvane.Core as Core

// A page's title: 34 bold in the primary colour, centred over as many lines as it needs.
Text {
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 34
    font.bold: true
    color: Core.Palette.label
}
