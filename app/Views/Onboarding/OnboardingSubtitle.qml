import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core

// A page's subtitle: medium weight at 70 % of the primary colour, centred, never truncated.
Text {
    property real maximumWidth: 400

    Layout.alignment: Qt.AlignHCenter
    Layout.preferredWidth: Math.min(implicitWidth, maximumWidth)
    Layout.maximumWidth: maximumWidth
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 15
    font.weight: Font.Medium
    color: Core.Palette.label
    opacity: 0.7
}
