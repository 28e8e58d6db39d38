import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// One blocked tag as written, on one line, with its remove button, in a capsule.
Rectangle {
    id: chip

    required property string tag
    signal remove()

    objectName: "tagChip"
    implicitWidth: Math.min(row.implicitWidth + 16, maximumWidth)
    implicitHeight: row.implicitHeight + 8
    property real maximumWidth: 600
    radius: height / 2
    color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.06)

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "tagText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, chip.maximumWidth - 16 - 4 - removeButton.width)
            text: chip.tag
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Core.Palette.label
        }
        AbstractButton {
            id: removeButton
            objectName: "removeTag"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 12
            implicitHeight: 12
            onClicked: chip.remove()
            contentItem: SymbolImage {
                name: "xmark"
                pointSize: 9
                color: Core.Palette.label
            }
        }
    }
}
