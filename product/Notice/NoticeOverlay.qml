import QtQuick
import Norvane.Core
import Norvane.Product

// Lays the current remote notice over whatever it fills (the shell puts it over the main window's
// content): the card comes while the manager shows a notice and leaves, animated, when it stops.
Item {
    id: overlay

    // The model to follow; the shared notice manager's by default.
    property NoticeOverlayModel model: NoticeOverlayModel {}
    // The notice on the card, kept while the card leaves.
    property var shownNotice: model.notice
    // The card fades out on its spring after the manager stops showing it.
    property bool leaving: false
    // The card asked to go with its close button, whose dismissal gives the curve of the way out.
    property bool closedByButton: false

    anchors.fill: parent

    Connections {
        target: overlay.model
        function onNoticeChanged() {
            if (overlay.model.hasNotice)
                overlay.shownNotice = overlay.model.notice;
        }
        function onCardShownChanged() {
            if (overlay.model.cardShown) {
                // The card's own entrance takes it from here.
                overlay.leaving = false;
                closeExit.stop();
                presence.value = 1;
            } else {
                overlay.leaving = true;
                // Closed with the card's own button: out on the dismissal's curve; else on the spring.
                if (overlay.closedByButton)
                    closeExit.restart();
                else
                    presence.target = 0;
            }
        }
    }

    Loader {
        id: cardLoader
        objectName: "noticeCardLoader"
        anchors.fill: parent
        active: overlay.model.cardShown || overlay.leaving
        opacity: presence.value
        sourceComponent: NoticeView {
            notice: overlay.shownNotice
            onDismissed: {
                // Kept while it leaves, so the card that asked is the one that goes.
                overlay.leaving = true;
                overlay.closedByButton = dismissing;
                overlay.model.dismiss();
            }
            onAction: overlay.model.performAction()
        }
    }

    // The way out after the close button, on the curve the card gives for its dismissal.
    NumberAnimation {
        id: closeExit
        objectName: "noticeCloseExit"
        target: presence
        property: "value"
        to: 0
        duration: cardLoader.item ? cardLoader.item.dismissalDuration : 0
        easing.type: cardLoader.item ? cardLoader.item.dismissalEasing : Easing.Linear
        onFinished: overlay.leaving = false
    }

    // The other way out: the spring of response 0.5 s and damping fraction 0.8.
    DampedSpring {
        id: presence
        objectName: "noticeExitSpring"
        response: 0.5
        dampingFraction: 0.8
        value: 1
        target: 1
        onSettled: overlay.leaving = false
    }
}
