import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core

// A page's title: 34 bold in the primary colour, centred over as many lines as it needs.
Text {
    Layout.fillWidth: true
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 34
    font.bold: true
    color: Core.Palette.label
}
