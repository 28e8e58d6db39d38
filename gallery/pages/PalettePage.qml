import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// The palette's colours as swatches: 120 × 60 each, five to a row, 156 apart, rows 110 apart, from (20, 20);
// below them a gradient eased from the accent to the bright red, 744 × 40 at (20, 240).
Rectangle {
    id: page

    readonly property var members: ["label", "secondaryLabel", "controlAccent", "blendedLabel", "brightAccent",
                                    "brightRed", "deepAccent", "subtleFill", "midLabel", "midSecondaryLabel"]

    width: 800
    height: 300
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Repeater {
        model: page.members

        Item {
            x: 20 + (index % 5) * 156
            y: 20 + Math.floor(index / 5) * 110
            width: 120
            height: 90

            Rectangle {
                objectName: "swatch-" + modelData
                width: 120
                height: 60
                radius: 6
                color: Core.Palette[modelData]
            }

            Text {
                y: 66
                text: modelData
                color: Core.Palette.label
                font.pixelSize: 12
            }
        }
    }

    InterpolatedGradientView {
        objectName: "gradient"
        x: 20
        y: 240
        width: 744
        height: 40
        fromColor: Core.Palette.controlAccent
        toColor: Core.Palette.brightRed
        steps: 16
        curve: InterpolatedGradientView.EaseInOut
    }
}
