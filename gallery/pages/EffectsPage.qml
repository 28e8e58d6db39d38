import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// Effects, each 160 × 100 in a row from (40, 40), 220 apart:
// a centred stroke, an inside stroke (8 px, red on grey), an inner shadow (12 px, blue), an outer shadow
// (radius 10, 4 down, black) with nothing on top, an outer shadow of radius 0, and vibrant grey content
// over a backdrop half white, half black (darkened in the light appearance).
Rectangle {
    width: 1360
    height: 180
    color: "#ffffff"

    ShapeBackground {
        objectName: "centredStroke"
        x: 40
        y: 40
        width: 160
        height: 100
        radius: 16
        fillColor: "#c0c0c0"
        strokeColor: "#ff0000"
        lineWidth: 8
    }

    ShapeBackground {
        objectName: "insideStroke"
        x: 260
        y: 40
        width: 160
        height: 100
        radius: 16
        fillColor: "#c0c0c0"
        strokeColor: "#ff0000"
        lineWidth: 8
        strokeInside: true
    }

    Rectangle {
        x: 480
        y: 40
        width: 160
        height: 100
        radius: 16
        color: "#c0c0c0"

        InnerShadow {
            objectName: "innerShadow"
            anchors.fill: parent
            radius: 16
            color: "#0000ff"
            thickness: 12
            blur: 4
        }
    }

    OuterShadow {
        objectName: "outerShadow"
        x: 700
        y: 40
        width: 160
        height: 100
        cornerRadius: 16
        color: "#000000"
        radius: 10
        offsetY: 4
    }

    OuterShadow {
        objectName: "outerShadowNone"
        x: 920
        y: 40
        width: 160
        height: 100
        cornerRadius: 16
        color: "#000000"
        radius: 0
        offsetX: 4
        offsetY: 4
    }

    Row {
        id: halves
        x: 1140
        y: 40
        Rectangle { width: 80; height: 100; color: "white" }
        Rectangle { width: 80; height: 100; color: "black" }
    }

    Rectangle {
        id: vibrantContent
        width: 160
        height: 100
        color: "#808080"
    }

    VibrantEffect {
        objectName: "vibrant"
        x: 1140
        y: 40
        width: 160
        height: 100
        content: vibrantContent
        backdrop: halves
        dark: Core.Palette.isDark
    }
}
