import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A titled shelf: the row's title with "Show All", and its cards below.
Column {
    id: sectionRow

    property string title
    property var items: []
    property real cardWidth: 260
    property real cardHeight: 162.5

    spacing: 12

    Item {
        x: 40
        width: sectionRow.width - 80
        height: Math.max(label.implicitHeight, action.height)
        Text {
            id: label
            anchors.left: parent.left
            anchors.right: action.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: sectionRow.title
            textFormat: Text.PlainText
            color: Core.Palette.label
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.Wrap
        }
        NewDiscoverShowAllButton {
            id: action
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    NewDiscoverWallpaperShelf {
        width: sectionRow.width
        items: sectionRow.items
        cardWidth: sectionRow.cardWidth
        cardHeight: sectionRow.cardHeight
    }
}
