import QtQuick
import Vistrel.App
import QtQuick.Shapes

// A download's ring: a faint full track and the completed arc over it from the top, clockwise.
Item {
    id: view

    property real progress: 0
    property color color: "white"
    property real lineWidth: 2

    implicitWidth: 16
    implicitHeight: 16

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: Qt.rgba(view.color.r, view.color.g, view.color.b, 0.3)
            strokeWidth: view.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: view.width / 2
                centerY: view.height / 2
                radiusX: (view.width - view.lineWidth) / 2
                radiusY: (view.height - view.lineWidth) / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            objectName: "arc"
            strokeColor: view.progress > 0 ? view.color : "transparent"
            strokeWidth: view.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: view.width / 2
                centerY: view.height / 2
                radiusX: (view.width - view.lineWidth) / 2
                radiusY: (view.height - view.lineWidth) / 2
                startAngle: -90
                sweepAngle: 360 * view.shownProgress
            }
        }
    }

    property real shownProgress: progress
    Behavior on shownProgress { NumberAnimation { duration: 100; easing.type: Easing.Linear } }
}
