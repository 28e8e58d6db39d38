import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The Settings page's background-item card in one phase, on the page's tone: `awaitingApproval` (its
// preview looping), `needsInstall`, `needsInstallError` (with a refusal's text) or `completed`.
// "Open Settings" is reported, never asked for.
Rectangle {
    id: page

    property string variant: "awaitingApproval"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 441
    height: 328
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    HorizontalDaemonOnboardingView {
        anchors.centerIn: parent
        phase: page.variant === "needsInstallError" ? "needsInstall" : page.variant
        errorText: page.variant === "needsInstallError" ? "pkexec: not authorized" : undefined
    }
}
