import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Vistrel.UI

// One feature of the intro page: a white symbol in a 40-px circle of the feature's colour beside its title
// and description; a long description wraps and the circle stays centred on the row.
RowLayout {
    id: row

    required property var feature

    spacing: 16

    Rectangle {
        objectName: "featureBadge"
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: row.feature.color

        SymbolImage {
            anchors.centerIn: parent
            name: row.feature.icon
            color: "white"
            pointSize: 20
            weight: SymbolImage.Medium
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: row.feature.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Palette.label
        }
        Text {
            Layout.fillWidth: true
            text: row.feature.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Palette.label
            opacity: 0.8
        }
    }
}
