import QtQuick
import QtQuick.Controls
import Norvane.Core as Core

// A popover row as a button: full width, 13 pt text, highlighted under the pointer (6 pt short of
// either edge) and the highlight dimmed while pressed. The whole row, empty space included, takes hover
// and clicks.
AbstractButton {
    id: button

    readonly property bool isHovered: hover.hovered

    width: parent ? parent.width : implicitWidth
    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: (contentItem ? contentItem.implicitHeight : 0) + topPadding + bottomPadding
    leftPadding: 15
    rightPadding: 15
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: 13
    hoverEnabled: false

    HoverHandler {
        id: hover
    }

    background: Item {
        RowHoverBackground {
            objectName: "highlight"
            isHovered: button.isHovered
            opacity: button.pressed ? 0.8 : 1
        }
    }
}
