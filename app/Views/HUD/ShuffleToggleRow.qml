import QtQuick
import QtQuick.Layouts
import Vistrel.UI
import Norvane.Core as Core

// The shuffle switch of an options block: a 22 px badge and "Shuffle", accented while shuffled.
Item {
    id: root

    property bool isShuffled: false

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

        Rectangle {
            objectName: "badge"
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            radius: 11
            color: root.isShuffled ? Core.Palette.controlAccent
                                   : Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                             Core.Palette.secondaryLabel.b, 0.15 * Core.Palette.secondaryLabel.a)
            SymbolImage {
                anchors.centerIn: parent
                width: 10
                height: 10
                pointSize: 10
                weight: SymbolImage.Medium
                name: "shuffle"
                color: root.isShuffled ? "white" : Core.Palette.secondaryLabel
            }
        }
        Text {
            text: qsTr("Shuffle")
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: root.isShuffled ? Core.Palette.controlAccent : Core.Palette.label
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
