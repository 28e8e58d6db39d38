import QtQuick
import QtQuick.Layouts
import Vistrel.UI
import Norvane.Core as Core

// The label of a menu-like row: an optional symbol in a 26 px circle (the accent colour when checked,
// else a faint one), 8 px of room, then the text. It fills the width its button gives it.
RowLayout {
    id: root

    property string label
    property bool checked: false
    property string leadingIcon: ""
    property bool smallerIcon: false

    anchors.fill: parent
    spacing: 0

    Rectangle {
        objectName: "badge"
        visible: root.leadingIcon !== ""
        Layout.preferredWidth: 26
        Layout.preferredHeight: 26
        Layout.rightMargin: 8
        radius: 13
        color: root.checked ? Core.Palette.controlAccent
                            : Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                      Core.Palette.secondaryLabel.b, 0.15 * Core.Palette.secondaryLabel.a)

        SymbolImage {
            objectName: "badgeSymbol"
            anchors.centerIn: parent
            width: pointSize
            height: pointSize
            name: root.leadingIcon
            pointSize: root.smallerIcon ? 12 : 13
            color: root.checked ? "white" : Core.Palette.secondaryLabel
        }
    }

    Text {
        objectName: "label"
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: Core.Palette.label
    }

    Item { Layout.fillWidth: true }
}
