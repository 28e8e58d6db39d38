import QtQuick
import Vistrel.App
import QtQuick.Shapes

// A fifth of a ring turning once a second, while a download has not reported how far it is.
Item {
    id: view

    property color color: "white"
    property real lineWidth: 2

    implicitWidth: 16
    implicitHeight: 16

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: view.color
            strokeWidth: view.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: view.width / 2
                centerY: view.height / 2
                radiusX: (view.width - view.lineWidth) / 2
                radiusY: (view.height - view.lineWidth) / 2
                startAngle: -90
                sweepAngle: 72
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: view.visible
        }
    }
}
