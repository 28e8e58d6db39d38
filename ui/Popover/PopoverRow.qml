import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// One menu-like row: an optional round badge with a symbol, accent-filled when the row is the chosen
// one, then the label. The font comes from the row's button.
Row {
    id: row

    property string label
    property bool checked: false
    property string leadingIcon
    property bool smallerIcon: false
    property font font

    spacing: 0

    Item {
        objectName: "badge"
        visible: row.leadingIcon !== ""
        anchors.verticalCenter: parent.verticalCenter
        width: 26 + 8
        height: 26

        Rectangle {
            width: 26
            height: 26
            radius: 13
            color: row.checked ? Core.Palette.controlAccent
                               : Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                         Core.Palette.secondaryLabel.b, 0.15)

            SymbolImage {
                anchors.centerIn: parent
                width: pointSize + 2
                height: pointSize + 2
                name: row.leadingIcon
                pointSize: row.smallerIcon ? 12 : 13
                weight: SymbolImage.Medium
                color: row.checked ? "white" : Core.Palette.secondaryLabel
            }
        }
    }

    Text {
        objectName: "label"
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        font: row.font
        color: Core.Palette.label
    }
}
