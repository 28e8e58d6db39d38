import QtQuick
import Norvane.Core

// Content that reports hover, press and tap of the pointer.
Item {
    id: root

    default property alias content: holder.data
    property alias interactionEnabled: interaction.isEnabled

    signal hoveredChanged(bool hovered)
    signal pressedChanged(bool pressed)
    signal tapped()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    AppKitInteractionView {
        id: interaction
        objectName: "interaction"
        anchors.fill: parent
        delegate: InteractiveViewDelegate {
            view: interaction
            onIsHovered: hovered => root.hoveredChanged(hovered)
            onIsPressed: pressed => root.pressedChanged(pressed)
            onOnTap: root.tapped()
        }
    }
}
