import QtQuick
import Qt5Compat.GraphicalEffects

// The aurora's baseline in plain QML: four three-stop gradients, a view height wide and as tall as the
// view is wide, turned a quarter, each resting 10 s and then moved to a new random place by a 10-s
// animation, as the aurora's steps at speed 0.1 are.
Rectangle {
    id: scene

    property bool shown: true

    width: 1000
    height: 650
    color: "black"
    clip: true

    Repeater {
        model: ["#ff2d55", "#5856d6", "#34c759", "#ffcc00"]

        LinearGradient {
            id: band

            required property string modelData

            visible: scene.shown
            width: scene.height
            height: scene.width
            x: (scene.width - width) / 2
            y: (scene.height - height) / 2
            rotation: 90
            start: Qt.point(0, 0)
            end: Qt.point(width, 0)
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: band.modelData }
                GradientStop { position: 1; color: "transparent" }
            }

            SequentialAnimation on x {
                running: scene.shown
                loops: Animation.Infinite

                PauseAnimation {
                    duration: 10000
                }
                NumberAnimation {
                    duration: 10000
                    easing.type: Easing.OutQuad
                    to: (Math.random() - 0.5) * scene.width
                }
            }
        }
    }
}
