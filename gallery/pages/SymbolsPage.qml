import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// Every symbol name the view library knows, 24 pt in the label colour, eight to a row, 110 × 64 cells from (16, 16);
// under them three symbols in each weight from ultra-light to bold, one weight to a column.
Rectangle {
    id: page

    required property var symbolNames
    readonly property int gridHeight: Math.ceil(symbolNames.length / 8) * 64
    readonly property var weights: [
        { name: "ultraLight", weight: SymbolImage.UltraLight }, { name: "thin", weight: SymbolImage.Thin },
        { name: "light", weight: SymbolImage.Light }, { name: "regular", weight: SymbolImage.Regular },
        { name: "medium", weight: SymbolImage.Medium }, { name: "semibold", weight: SymbolImage.Semibold },
        { name: "bold", weight: SymbolImage.Bold }
    ]

    width: 16 * 2 + 8 * 110
    height: 16 * 2 + gridHeight + 3 * 48 + 24
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Repeater {
        model: page.symbolNames

        Item {
            x: 16 + (index % 8) * 110
            y: 16 + Math.floor(index / 8) * 64
            width: 110
            height: 64

            SymbolImage {
                objectName: "symbol-" + modelData
                anchors.horizontalCenter: parent.horizontalCenter
                name: modelData
                pointSize: 24
                color: Core.Palette.label
            }

            Text {
                y: 34
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                text: modelData
                textFormat: Text.PlainText
                color: Core.Palette.secondaryLabel
                font.pixelSize: 10
            }
        }
    }

    Repeater {
        model: page.weights

        Column {
            x: 16 + index * 110
            y: 16 + page.gridHeight
            width: 110
            spacing: 16

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: modelData.name
                color: Core.Palette.secondaryLabel
                font.pixelSize: 10
            }
            Repeater {
                model: ["chevron.right", "questionmark.circle", "heart"]

                SymbolImage {
                    objectName: "weight-" + parent.weightName + "-" + modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: modelData
                    pointSize: 32
                    weight: parent.weight
                    color: Core.Palette.label
                }
            }

            readonly property string weightName: modelData.name
            readonly property int weight: modelData.weight
        }
    }
}
