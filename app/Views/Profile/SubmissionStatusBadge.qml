import QtQuick
import QtQuick.Controls
import Vistrel.UI
import Vistrel.Views

// A submission's moderation state as a small tinted label; a rejection reason adds an info button whose
// popover explains it.
Rectangle {
    id: badge

    property string status
    property string rejectionReason
    readonly property color tint: SubmissionBadge.color(status)
    readonly property string reasonText: SubmissionBadge.reasonText(rejectionReason)

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4
    radius: 5
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
    border.color: tint
    border.width: 0.5

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text {
            objectName: "statusText"
            text: SubmissionBadge.label(badge.status)
            color: badge.tint
            font.pixelSize: 11
            anchors.verticalCenter: parent.verticalCenter
        }
        AbstractButton {
            objectName: "reasonButton"
            visible: badge.reasonText !== ""
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            contentItem: SymbolImage { name: "info.circle"; pointSize: 11; color: badge.tint }
            onClicked: popover.visible ? popover.close() : popover.open()
            Popup {
                id: popover
                objectName: "reasonPopover"
                y: parent.height + 4
                width: 200
                margins: 8
                padding: 12
                contentItem: Text {
                    objectName: "reasonPopoverText"
                    text: badge.reasonText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: palette.text
                }
            }
        }
    }
}
