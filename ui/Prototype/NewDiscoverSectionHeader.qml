import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A section's title and one-line subtitle, with "Show All" at the trailing edge when it has an action.
Item {
    id: header

    property string title
    property string subtitle
    property bool showsAction: false
    property real topPadding: 0

    implicitHeight: topPadding + titles.height

    Column {
        id: titles
        y: header.topPadding
        anchors.left: parent.left
        anchors.right: header.showsAction ? action.left : parent.right
        anchors.rightMargin: header.showsAction ? 16 : 0
        spacing: 5

        Text {
            width: parent.width
            text: header.title
            textFormat: Text.PlainText
            color: Core.Palette.label
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: header.subtitle
            textFormat: Text.PlainText
            color: Core.Palette.secondaryLabel
            font.pixelSize: 14
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    NewDiscoverShowAllButton {
        id: action
        anchors.right: parent.right
        anchors.bottom: titles.bottom
        visible: header.showsAction
    }
}
