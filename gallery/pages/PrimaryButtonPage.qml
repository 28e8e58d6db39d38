import QtQuick
import Norvane.Core as Core
import Norvane.Product

// The primary button offered 400 px at (40, 30) on a white page (the window's grey when dark): `enabled`, `pressed` (held down) or
// `disabled`.
Item {
    id: page

    property string variant: "enabled"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 480
    height: 104

    Rectangle {
        anchors.fill: parent
        color: Core.Palette.isDark ? "#1e1e1e" : "white"
    }

    PrimaryButton {
        x: 40
        y: 30
        width: 400
        text: qsTr("Continue")
        enabled: page.variant !== "disabled"
        down: page.variant === "pressed" || pressed
    }
}
