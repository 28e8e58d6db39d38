import QtQuick
import Qt5Compat.GraphicalEffects

// Three colours evenly spaced from the top-leading to the bottom-trailing corner, cut to `radius`.
Item {
    id: root

    required property var stops
    property real radius: 0

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    LinearGradient {
        anchors.fill: parent
        source: shape
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: root.stops[0] }
            GradientStop { position: 0.5; color: root.stops[1] }
            GradientStop { position: 1; color: root.stops[2] }
        }
    }
}
