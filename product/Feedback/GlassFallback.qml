import QtQuick
import Norvane.Core as Core

// The board's card surface: the thick material (the window colour at 0.92) in a rounded rectangle with
// a 1-px border of the secondary colour at 0.15 inside it.
Rectangle {
    property real cornerRadius: 16

    radius: cornerRadius
    antialiasing: true
    color: Core.Palette.isDark ? Qt.rgba(0.196, 0.196, 0.196, 0.92) : Qt.rgba(0.925, 0.925, 0.925, 0.92)
    border.width: 1
    border.color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                          Core.Palette.secondaryLabel.b, 0.15)
}
