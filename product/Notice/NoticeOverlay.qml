import QtQuick
import Norvane.Product

// Lays the current remote notice over whatever it fills (the shell puts it over the main window's
// content): the card comes while the manager shows a notice and leaves, animated, when it stops.
Item {
    id: overlay

    // The model to follow; the shared notice manager's by default.
    property NoticeOverlayModel model: NoticeOverlayModel {}
    // The notice on the card, kept while the card leaves.
    property var shownNotice: model.notice

    anchors.fill: parent

    Connections {
        target: overlay.model
        function onNoticeChanged() {
            if (overlay.model.hasNotice)
                overlay.shownNotice = overlay.model.notice;
        }
        function onCardShownChanged() {
            if (overlay.model.cardShown) {
                exit.stop();
                cardLoader.opacity = 1;
                cardLoader.scale = 1;
            } else {
                exit.restart();
            }
        }
    }

    Loader {
        id: cardLoader
        objectName: "noticeCardLoader"
        anchors.fill: parent
        active: overlay.model.cardShown || exit.running
        sourceComponent: NoticeView {
            notice: overlay.shownNotice
            onDismissed: overlay.model.dismiss()
            onAction: overlay.model.performAction()
        }
    }

    // Stands in for the spring of response 0.5 s and damping fraction 0.8 on the way out.
    ParallelAnimation {
        id: exit
        NumberAnimation { target: cardLoader; property: "opacity"; to: 0; duration: 500; easing.type: Easing.OutCubic }
        NumberAnimation { target: cardLoader; property: "scale"; to: 0.8; duration: 500; easing.type: Easing.OutCubic }
    }
}
