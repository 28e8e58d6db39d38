import QtQuick
import Norvane.Core as Core

// The hover highlight of a menu-like row: a rounded rectangle 6 px inside each side, the label colour at
// 8 % while the pointer is over the row.
Rectangle {
    property bool isHovered: false

    x: 6
    width: parent ? parent.width - 12 : 0
    height: parent ? parent.height : 0
    radius: 6
    antialiasing: true
    color: isHovered ? Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.08)
                     : "transparent"
}
