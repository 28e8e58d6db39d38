import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// "Delete Playlist?": deleting goes on only through "Delete Playlist"; "Keep Playlist" and Escape
// change nothing.
Dialog {
    id: dialog

    property string message
    signal confirmed()

    objectName: "deleteConfirmation"
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 320
    padding: 20

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: "Delete Playlist?"
            font.pixelSize: 13
            font.weight: Font.Bold
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            objectName: "deleteMessage"
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            objectName: "deletePlaylistButton"
            text: "Delete Playlist"
            palette.buttonText: "#e0443e"
            Layout.fillWidth: true
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
        Button {
            objectName: "keepPlaylistButton"
            text: "Keep Playlist"
            Layout.fillWidth: true
            onClicked: dialog.close()
        }
    }
}
