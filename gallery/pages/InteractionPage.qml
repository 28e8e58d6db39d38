import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// An interactive button 200 × 80 at (40, 40): grey, lighter while hovered, darker while pressed, with its
// tap count.
Rectangle {
    width: 280
    height: 160
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    InteractiveView {
        id: button
        objectName: "button"
        x: 40
        y: 40
        width: 200
        height: 80

        property bool isHovered: false
        property bool isPressed: false
        property int taps: 0

        onHoveredChanged: hovered => button.isHovered = hovered
        onPressedChanged: pressed => button.isPressed = pressed
        onTapped: button.taps += 1

        NSBackgroundView {
            anchors.fill: parent
            cornerRadius: 12
            roundedCorners: NSBackgroundView.MinXMinYCorner | NSBackgroundView.MaxXMinYCorner
                            | NSBackgroundView.MinXMaxYCorner | NSBackgroundView.MaxXMaxYCorner
            backgroundColor: button.isPressed ? "#606060" : button.isHovered ? "#d0d0d0" : "#a0a0a0"
        }

        Text {
            anchors.centerIn: parent
            text: "Taps: " + button.taps
            color: "black"
            font.pixelSize: 16
        }
    }
}
