import QtQuick
import QtQuick.Layouts
import Norvane.Core as Core

// A titled group of menu-like rows: a divider above every group but the first, the title, then the rows
// given as children, top to bottom.
ColumnLayout {
    id: root

    property string title
    property bool isFirst: false
    default property alias content: rows.data

    spacing: 0

    Rectangle {
        objectName: "divider"
        visible: !root.isFirst
        Layout.fillWidth: true
        Layout.leftMargin: 15
        Layout.rightMargin: 15
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        Layout.preferredHeight: 1
        opacity: 0.8
        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
    }

    Text {
        objectName: "title"
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Core.Palette.secondaryLabel
        Layout.leftMargin: 15
        Layout.rightMargin: 15
        Layout.topMargin: root.isFirst ? 12 : 4
        Layout.bottomMargin: 2
    }

    ColumnLayout {
        id: rows
        spacing: 0
        Layout.fillWidth: true
    }
}
