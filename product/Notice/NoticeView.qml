import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Norvane.Foundation
import Vistrel.UI

// The card of one remote notice: symbol, title, message, and an action with "Not Now" when the notice
// has a button. Everything from the backend is shown as plain text.
OverlayView {
    id: card

    // A Notice value.
    required property var notice
    signal dismissed()
    signal action()

    showCloseButton: true
    // The thick material in the application's appearance.
    materialColor: Core.Palette.isDark ? Qt.rgba(0.16, 0.16, 0.17, 0.92) : Qt.rgba(0.96, 0.96, 0.96, 0.92)
    foregroundColor: Core.Palette.label
    onDismiss: card.dismissed()

    Column {
        id: stack
        objectName: "noticeStack"
        width: 340
        padding: 32
        spacing: 16

        readonly property real contentWidth: width - leftPadding - rightPadding

        SymbolImage {
            objectName: "noticeSymbol"
            visible: card.notice.symbolName !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.notice.symbolName
            pointSize: 48
            color: Core.Palette.controlAccent
            // The 8 points of padding below the symbol.
            height: visible ? implicitHeight + 8 : 0
        }

        Text {
            objectName: "noticeTitle"
            width: stack.contentWidth
            text: card.notice.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Core.TextStyles.title2
            font.weight: Font.DemiBold
            color: Core.Palette.label
        }

        Text {
            objectName: "noticeMessage"
            width: stack.contentWidth
            text: card.notice.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Core.TextStyles.body
            color: Core.Palette.secondaryLabel
        }

        Item {
            visible: card.notice.hasButton
            width: stack.contentWidth
            // The 8 points of padding above the action button.
            height: actionButton.height + 8

            Button {
                id: actionButton
                objectName: "noticeAction"
                y: 8
                width: parent.width
                height: 32
                text: card.notice.buttonCaption
                font.pixelSize: Core.TextStyles.body
                font.weight: Font.Medium
                onClicked: card.action()

                contentItem: Text {
                    text: actionButton.text
                    textFormat: Text.PlainText
                    font: actionButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    radius: 6
                    color: Core.Palette.controlAccent
                    opacity: actionButton.down ? 0.8 : 1
                }
            }
        }

        Text {
            id: notNow
            objectName: "noticeNotNow"
            visible: card.notice.hasButton
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Not Now")
            font.pixelSize: Core.TextStyles.subheadline
            color: Core.Palette.secondaryLabel
            opacity: notNowArea.pressed ? 0.5 : 1

            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: card.dismissed()

            MouseArea {
                id: notNowArea
                anchors.fill: parent
                anchors.margins: -4
                onClicked: card.dismissed()
            }
        }
    }
}
