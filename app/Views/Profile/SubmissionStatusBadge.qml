import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// A submission's moderation state as a small tinted label on the thin material; a rejection reason adds an
// info button whose popover explains it.
Item {
    id: badge

    property string status
    property string rejectionReason
    // What the badge lies over, which its material blurs.
    property Item backdrop: null
    readonly property color tint: SubmissionBadge.color(status, Core.Palette.isDark)
    readonly property string reasonText: SubmissionBadge.reasonText(rejectionReason)

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4

    VisualEffectView {
        objectName: "badgeMaterial"
        anchors.fill: parent
        // The thinner of the toolkit's two unnamed materials: the card shows through it.
        material: 26
        cornerRadius: 5
        backdrop: badge.backdrop
    }
    Rectangle {
        objectName: "badgeTint"
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.2)
        border.color: badge.tint
        border.width: 0.5
    }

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
