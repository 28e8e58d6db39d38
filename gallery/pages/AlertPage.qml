import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// The alert host of a 480 × 240 window showing an error.
Rectangle {
    width: 480
    height: 240
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    AlertHost {
        id: host
    }

    // Once the page is in its window, which the dialog opens in.
    Timer {
        running: true
        interval: 0
        onTriggered: host.show(0, { messageText: "The video could not be written to \"Aurora.mov\": No space left on device.",
                                    informativeText: "", buttons: ["OK"] })
    }
}
