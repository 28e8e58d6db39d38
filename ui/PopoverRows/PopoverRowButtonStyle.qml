import QtQuick
import Norvane.Core as Core

// A menu-like row button: its label full width, 15 px in from the sides and 4 px from top and bottom,
// the hover highlight behind it, dimmed to 0.8 while pressed. The whole row takes hover and clicks.
Item {
    id: root

    default property alias label: holder.data
    readonly property bool isHovered: area.containsMouse
    readonly property bool isPressed: area.pressed
    readonly property color foreground: Core.Palette.label

    signal clicked()

    implicitWidth: holder.implicitWidth + 30
    implicitHeight: holder.implicitHeight + 8

    RowHoverBackground {
        objectName: "rowHighlight"
        isHovered: root.isHovered
        opacity: root.isPressed ? 0.8 : 1.0
    }

    Item {
        id: holder
        x: 15
        y: 4
        width: root.width - 30
        height: root.height - 8
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
