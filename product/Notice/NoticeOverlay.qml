import QtQuick
import Norvane.Product

// Lays the current remote notice over whatever it fills (the shell puts it over the main window's
// content): the card shows while the manager says so and has a notice, and goes when it does not.
Item {
    id: overlay

    // The model to follow; the shared notice manager's by default.
    property NoticeOverlayModel model: NoticeOverlayModel {}

    anchors.fill: parent

    Loader {
        id: cardLoader
        objectName: "noticeCardLoader"
        anchors.fill: parent
        active: overlay.model.cardShown
        sourceComponent: NoticeView {
            notice: overlay.model.notice
            onDismissed: overlay.model.dismiss()
            onAction: overlay.model.performAction()
        }
    }
}
