import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The tour's illustrations at the sizes its pages give them, on the window's tone: the window icon over
// its glow (the application's icon; `noIcon` without one), the browser with its middle card selected,
// the Lock Screen, and one preview card selected and one not.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property url appIcon

    width: 1260
    height: 420
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    Row {
        x: 20
        y: 20
        spacing: 30

        VistrelOnboardingWindowIconMock {
            objectName: "windowIcon"
            width: 390
            height: 195
            appIcon: page.appIcon
        }
        VistrelOnboardingBrowserMock {
            objectName: "browser"
            width: 400
            height: 255
            selectedCardIndex: 1
        }
        VistrelLockScreenMock {
            objectName: "lockScreen"
            width: 357
            height: 238
        }
    }
    Row {
        x: 20
        y: 320
        spacing: 30

        VistrelOnboardingPreviewCard {
            objectName: "selectedCard"
            width: 120
            height: 78
            isSelected: true
            index: 0
        }
        VistrelOnboardingPreviewCard {
            objectName: "card"
            width: 120
            height: 78
            index: 2
        }
    }
}
