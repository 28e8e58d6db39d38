import QtQuick
import Norvane.Core

// The message above a disabled primary button: 12 px, secondary, centred.
Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 12
    color: Palette.secondaryLabel
}
