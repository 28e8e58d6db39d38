import QtQuick
import QtQuick.Shapes

// The mouse pointer: a black arrow with a white edge, as the system draws it.
Item {
    implicitWidth: 24
    implicitHeight: 24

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
