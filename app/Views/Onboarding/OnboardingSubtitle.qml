import QtQuick
import Norvane.Core as Core

// A page's subtitle: medium weight at 70 % of the primary colour, centred, never truncated, at most
// `maximumWidth` wide.
Text {
    property real maximumWidth: 400

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(implicitWidth, maximumWidth, parent ? parent.width : maximumWidth)
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 15
    font.weight: Font.Medium
    color: Core.Palette.label
    opacity: 0.7
}
