import QtQuick
import QtQuick.Controls
import Norvane.Core

// Where a window shows the toolkit's alerts: one over the window's content.
Item {
    id: host

    property int alertId: -1

    function show(id, message) {
        host.alertId = id
        text.text = message
        dialog.open()
    }

    anchors.fill: parent
    z: 1000

    Dialog {
        id: dialog
        objectName: "alertDialog"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(host.width - 40, 380)
        standardButtons: Dialog.Ok

        Label {
            id: text
            objectName: "alertText"
            width: dialog.availableWidth
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        onClosed: AlertPresenter.dismiss(host.alertId)
    }

    Component.onCompleted: AlertPresenter.attach(host)
    Component.onDestruction: {
        if (dialog.visible)
            AlertPresenter.dismiss(host.alertId)
        AlertPresenter.detach(host)
    }
}
