import QtQuick
import QtQuick.Shapes
import Norvane.Core as Core

// The mouse pointer: a black arrow with a white edge, as the system draws it, with a soft shadow (black
// at 0.5, radius 3).
Item {
    implicitWidth: 24
    implicitHeight: 24
    layer.enabled: true
    layer.effect: Core.TextShadow { color: Qt.rgba(0, 0, 0, 0.5); verticalOffset: 0 }

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: "white"
            strokeWidth: 1.5
            fillColor: "black"
            joinStyle: ShapePath.MiterJoin
            startX: 5; startY: 2
            PathLine { x: 5; y: 19 }
            PathLine { x: 9; y: 15 }
            PathLine { x: 12; y: 21 }
            PathLine { x: 14.5; y: 20 }
            PathLine { x: 11.5; y: 14 }
            PathLine { x: 17; y: 14 }
            PathLine { x: 5; y: 2 }
        }
    }
}
