import QtQuick
import QtQuick.Layouts
import Vistrel.UI
import Norvane.Core as Core

// One playback-mode option: a check mark (its 14 px column kept when unchecked), the option's symbol
// and its title, accented when it is the queue's mode.
Item {
    id: root

    property string label
    property string symbol
    property bool checked: false

    signal clicked()

    implicitHeight: row.implicitHeight + 10
    implicitWidth: row.implicitWidth + 32

    RowHoverBackground { isHovered: area.containsMouse }

    RowLayout {
        id: row
        x: 18
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Item {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 13
            SymbolImage {
                objectName: "checkmark"
                anchors.centerIn: parent
                width: 13
                height: 13
                pointSize: 13
                weight: SymbolImage.Semibold
                name: "checkmark"
                color: Core.Palette.controlAccent
                opacity: root.checked ? 1 : 0
            }
        }
        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 13
            SymbolImage {
                anchors.centerIn: parent
                width: 13
                height: 13
                pointSize: 13
                weight: SymbolImage.Medium
                name: root.symbol
                color: root.checked ? Core.Palette.controlAccent : Core.Palette.secondaryLabel
            }
        }
        Text {
            objectName: "label"
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: root.checked ? Core.Palette.controlAccent : Core.Palette.label
        }
        Item { Layout.fillWidth: true }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
