import QtQuick
import QtQuick.Shapes

// A linear gradient from the top-leading to the bottom-trailing corner through evenly spaced colours
// (two or three).
Shape {
    id: gradient

    property var colors: []
    readonly property color first: colors.length > 0 ? colors[0] : "transparent"
    readonly property color last: colors.length > 0 ? colors[colors.length - 1] : "transparent"
    readonly property color middle: colors.length > 2 ? colors[1] : Qt.rgba((first.r + last.r) / 2,
                                                                            (first.g + last.g) / 2,
                                                                            (first.b + last.b) / 2,
                                                                            (first.a + last.a) / 2)

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: 0
        startX: 0
        startY: 0
        PathLine { x: gradient.width; y: 0 }
        PathLine { x: gradient.width; y: gradient.height }
        PathLine { x: 0; y: gradient.height }
        PathLine { x: 0; y: 0 }
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: gradient.width
            y2: gradient.height
            GradientStop { position: 0; color: gradient.first }
            GradientStop { position: 0.5; color: gradient.middle }
            GradientStop { position: 1; color: gradient.last }
        }
    }
}
