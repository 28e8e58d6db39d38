import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// The placeholder of a page with nothing to list: a large symbol, a title, an explanation and, when both
// its title and its action are given, a button; centred in all the space offered, 40 points in.
Item {
    id: view

    property string icon
    property string title
    property string message
    property string actionTitle
    property var action: null

    implicitWidth: stack.implicitWidth + 80
    implicitHeight: stack.implicitHeight + 80

    Column {
        id: stack
        anchors.centerIn: parent
        spacing: 16

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.icon
            pointSize: 48
            weight: SymbolImage.UltraLight
            color: Core.Palette.secondaryLabel
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.Medium
                color: Core.Palette.label
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, Math.max(0, view.width - 80))
                text: view.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Core.Palette.secondaryLabel
            }
        }

        Button {
            objectName: "emptyStateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: view.actionTitle !== "" && typeof view.action === "function"
            text: view.actionTitle
            highlighted: true
            onClicked: view.action()
        }
    }
}
