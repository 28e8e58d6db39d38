import QtQuick
import QtQuick.Shapes
import Norvane.Core

// A rounded rectangle filled, with its outline stroked on top: centred on the edge (half the line lies
// outside), or inside it.
Item {
    id: root

    property real radius: 0
    property color fillColor: "transparent"
    property color strokeColor: "transparent"
    property real lineWidth: 1
    property bool strokeInside: false

    // Room for the half of a centred stroke that lies outside, and for antialiasing.
    readonly property real margin: lineWidth / 2 + 1
    readonly property rect strokeRect: ShapePaths.strokeRect(width, height, lineWidth, strokeInside)

    Shape {
        x: -root.margin
        y: -root.margin
        width: root.width + 2 * root.margin
        height: root.height + 2 * root.margin
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillColor: root.fillColor
            PathSvg { path: ShapePaths.roundedRect(root.margin, root.margin, root.width, root.height, root.radius) }
        }

        ShapePath {
            strokeColor: root.strokeColor
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            PathSvg {
                path: ShapePaths.roundedRect(root.margin + root.strokeRect.x, root.margin + root.strokeRect.y,
                                             root.strokeRect.width, root.strokeRect.height,
                                             Math.max(0, root.radius - (root.strokeInside ? root.lineWidth / 2 : 0)))
            }
        }
    }
}
