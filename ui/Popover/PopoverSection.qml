import QtQuick
import Norvane.Core as Core

// A titled group of a popover's rows: a divider above every group but the first, then the heading and
// the rows, one under the other.
Column {
    id: section

    property string title
    property bool isFirst: false
    default property alias content: rows.data

    width: parent ? parent.width : implicitWidth

    Item {
        objectName: "separator"
        visible: !section.isFirst
        width: parent.width
        height: 13
        opacity: 0.8

        Rectangle {
            x: 15
            y: 6
            width: parent.width - 30
            height: 1
            color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                           Core.Palette.secondaryLabel.b, 0.35)
        }
    }

    Text {
        objectName: "heading"
        width: parent.width
        leftPadding: 15
        rightPadding: 15
        topPadding: section.isFirst ? 12 : 4
        bottomPadding: 2
        text: section.title
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Core.Palette.secondaryLabel
    }

    Column {
        id: rows
        width: parent.width
    }
}
