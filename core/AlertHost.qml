import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core

// Where a window shows the toolkit's alerts: one over the window's content.
Item {
    id: host

    property int alertId: -1
    property var buttons: ["OK"]
    property int chosen: 0

    function show(id, alert) {
        host.alertId = id
        host.chosen = 0
        text.text = alert.messageText
        informative.text = alert.informativeText
        host.buttons = alert.buttons
        dialog.open()
    }

    function choose(index) {
        host.chosen = index
        dialog.close()
    }

    anchors.fill: parent
    z: 1000

    Dialog {
        id: dialog
        objectName: "alertDialog"
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(host.width - 40, 380)

        ColumnLayout {
            width: dialog.availableWidth
            spacing: 8
            // The first button is the default one: Return and Enter choose it.
            focus: true
            Keys.onReturnPressed: host.choose(0)
            Keys.onEnterPressed: host.choose(0)
            Label {
                id: text
                objectName: "alertText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.bold: informative.text !== ""
            }
            Label {
                id: informative
                objectName: "alertInformativeText"
                Layout.fillWidth: true
                visible: text !== ""
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        footer: DialogButtonBox {
            Repeater {
                model: host.buttons
                delegate: Button {
                    required property string modelData
                    required property int index
                    text: modelData
                    highlighted: index === 0
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                    onClicked: host.choose(index)
                }
            }
        }

        onClosed: AlertPresenter.dismiss(host.alertId, host.chosen)
    }

    Component.onCompleted: AlertPresenter.attach(host)
    Component.onDestruction: {
        if (dialog.visible)
            AlertPresenter.dismiss(host.alertId, 0)
        AlertPresenter.detach(host)
    }
}
