import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// A capsule button of the filter popover, tinted in the accent colour when chosen. The owner decides
// `isSelected` and what a click changes.
AbstractButton {
    id: chip

    property string title
    property bool isSelected: false
    property string tooltip
    property Component leading: null

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    hoverEnabled: true
    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: tooltip
    // Only the capsule takes a click, not the corners of its box.
    containmentMask: CapsuleMask {
        width: chip.width
        height: chip.height
    }

    background: Rectangle {
        radius: height / 2
        color: chip.isSelected ? Core.Palette.controlAccent : Qt.rgba(Core.Palette.secondaryLabel.r,
                                                               Core.Palette.secondaryLabel.g,
                                                               Core.Palette.secondaryLabel.b, 0.1)
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: chip.leading !== null
                sourceComponent: chip.leading
            }

            Text {
                objectName: "chipLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: chip.isSelected ? "white" : Core.Palette.label
            }
        }
    }
}
