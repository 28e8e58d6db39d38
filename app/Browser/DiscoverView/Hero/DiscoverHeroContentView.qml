import QtQuick
import Norvane.Core as Core

// A hero page's title block at its bottom: the caption and the title, shadowed over the artwork, and the
// page's download button (`downloadButton`, given the page as `heroItem`) on the right.
Item {
    id: content

    property var item: ({})
    property string eyebrowTitle
    property real horizontalContentPadding: 30
    property real bottomContentPadding: 30
    property Component downloadButton: null

    Row {
        id: row
        x: content.horizontalContentPadding
        width: content.width - 2 * content.horizontalContentPadding
        y: content.height - content.bottomContentPadding - height
        spacing: 24

        Column {
            id: texts
            objectName: "heroTexts"
            width: Math.min(760, row.width - 24 - 2 * row.spacing - button.width)
            anchors.bottom: parent.bottom
            spacing: 7

            Text {
                objectName: "heroEyebrow"
                visible: content.eyebrowTitle !== ""
                width: parent.width
                text: content.eyebrowTitle
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.82)
                maximumLineCount: 1
                elide: Text.ElideRight
                layer.enabled: true
                layer.effect: Core.TextShadow { color: Qt.rgba(0, 0, 0, 0.24) }
            }
            Text {
                objectName: "heroTitle"
                width: parent.width
                text: content.item.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 40
                font.bold: true
                color: "white"
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                layer.enabled: true
                layer.effect: Core.TextShadow { color: Qt.rgba(0, 0, 0, 0.28) }
            }
        }

        Item {
            width: Math.max(24, row.width - texts.width - button.width - 2 * row.spacing)
            height: 1
        }

        Loader {
            id: button
            objectName: "heroDownloadButton"
            anchors.bottom: parent.bottom
            sourceComponent: content.downloadButton
            onLoaded: item.heroItem = Qt.binding(() => content.item)
        }
    }
}
