import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core

// The loading block of a number: a rounded grey block crossed diagonally by a band of light, from upper
// left to lower right. It moves only while shown in an exposed window.
Rectangle {
    id: block

    readonly property bool moving: sweep.running
    // The band's start in unit coordinates of the block; its end lies 0.8 further in x and in y.
    property point startPoint: Qt.point(-1.2, -0.2)

    radius: 4
    color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g, Core.Palette.secondaryLabel.b,
                   Core.Palette.secondaryLabel.a * 0.15)
    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle { width: block.width; height: block.height; radius: block.radius }
    }

    // White laid over the block blends as a screen would: b + a (1 - b) either way.
    LinearGradient {
        anchors.fill: parent
        start: Qt.point(block.width * block.startPoint.x, block.height * block.startPoint.y)
        end: Qt.point(block.width * (block.startPoint.x + 0.8), block.height * (block.startPoint.y + 0.8))
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.3; color: Qt.rgba(1, 1, 1, 0.15) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.35) }
            GradientStop { position: 0.7; color: Qt.rgba(1, 1, 1, 0.15) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    PropertyAnimation on startPoint {
        id: sweep
        from: Qt.point(-1.2, -0.2)
        to: Qt.point(1.2, 1.2)
        duration: 1800
        easing.type: Easing.Linear
        loops: Animation.Infinite
        running: block.visible && block.Window.window !== null
                 && block.Window.window.visibility !== Window.Minimized
                 && block.Window.window.visibility !== Window.Hidden
    }
}
