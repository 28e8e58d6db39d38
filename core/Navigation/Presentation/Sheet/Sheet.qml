import QtQuick
import QtQuick.Controls

// A modal sheet, top-centred in its window's overlay: an optional title over the content at its
// preferred size. Escape ends it.
Dialog {
    id: sheet

    required property Item content
    property string sheetTitle: ""
    property real preferredWidth: 400
    property real preferredHeight: 300

    objectName: "sheet"
    modal: true
    closePolicy: Popup.CloseOnEscape
    focus: true
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: 0
    title: sheetTitle
    padding: 0
    topPadding: 0

    contentItem: Item {
        id: holder
        implicitWidth: sheet.preferredWidth
        implicitHeight: sheet.preferredHeight
        Component.onCompleted: {
            sheet.content.parent = holder
            sheet.content.anchors.fill = holder
        }
    }
}
