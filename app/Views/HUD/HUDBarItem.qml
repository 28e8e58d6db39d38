import QtQuick
import QtQuick.Controls
import Norvane.Core
import Vistrel.Views

// A HUD control: its content over the state's background, reacting to hover, press and a release inside
// (the tap). Only the interaction layer takes the pointer; nothing is reported while disabled.
Item {
    id: root

    default property alias content: holder.data
    property bool isSelected: false
    property string helpText: ""
    property bool glass: false
    property Item behind: null
    property bool isHovered: false
    property bool isPressed: false
    // A click puts the help away until the pointer leaves, as the system's help tags do.
    property bool helpDismissed: false
    readonly property color foreground: style.foreground

    signal pressStarted()
    signal tapped()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    onEnabledChanged: if (!enabled) { isHovered = false; isPressed = false }

    HUDBarStyleModifier {
        id: style
        anchors.fill: parent
        isHovered: root.isHovered
        isPressed: root.isPressed
        isSelected: root.isSelected
        glass: root.glass
        behind: root.behind
    }

    Item {
        id: holder
        anchors.fill: parent
        enabled: false
    }

    InteractiveView {
        objectName: "interaction"
        anchors.fill: parent
        interactionEnabled: root.enabled
        onHoveredChanged: hovered => {
            root.isHovered = hovered
            if (!hovered)
                root.helpDismissed = false
        }
        onPressedChanged: pressed => {
            root.isPressed = pressed
            if (pressed) {
                root.helpDismissed = true
                root.pressStarted()
            }
        }
        onTapped: root.tapped()
    }

    ToolTip.visible: helpText !== "" && isHovered && !helpDismissed
    ToolTip.delay: 1000
    ToolTip.text: helpText
}
