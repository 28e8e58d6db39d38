import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core

// The loading block of a number: a rounded bar with a band of light moving across it. It moves only
// while shown in an exposed window.
Rectangle {
    id: block

    readonly property bool moving: sweep.running
    property real phase: 0

    radius: 4
    color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
    clip: true

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(block.width * (block.phase * 3 - 1.5), 0)
        end: Qt.point(block.width * (block.phase * 3 - 0.5), 0)
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.6) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    NumberAnimation on phase {
        id: sweep
        from: 0
        to: 1
        duration: 1500
        loops: Animation.Infinite
        running: block.visible && block.Window.window !== null
                 && block.Window.window.visibility !== Window.Minimized
                 && block.Window.window.visibility !== Window.Hidden
    }
}
