import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// Every symbol name the view library knows, 24 pt in the label colour, eight to a row, 110 × 64 cells from (16, 16).
Rectangle {
    id: page

    required property var symbolNames

    width: 16 * 2 + 8 * 110
    height: 16 * 2 + Math.ceil(symbolNames.length / 8) * 64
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
}
