import QtQuick
import Vistrel.App

// The Settings page's background-item card awaiting approval, its preview looping, on the page's tone.
Rectangle {
    width: 900
    height: 700
    color: "#ececec"

    HorizontalDaemonOnboardingView {
        anchors.centerIn: parent
        phase: "awaitingApproval"
    }
}
