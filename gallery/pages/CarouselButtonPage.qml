import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The two carousel buttons over a coloured band: left at (40, 40), right at (140, 40), each 42 × 52
// with its 12 pt padding on the outer side. The "glass" variant shows them in the later look.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 240
    height: 132
    color: Core.Palette.isDark ? "#1e1e1e" : "#dcdcdc"

    CarouselNavButton {
        objectName: "left"
        x: 40
        y: 40
        direction: CarouselNavButton.Direction.Left
        glass: page.variant === "glass"
        onClicked: if (page.eventLog) page.eventLog.report("clicked left")
    }

    CarouselNavButton {
        objectName: "right"
        x: 140
        y: 40
        direction: CarouselNavButton.Direction.Right
        glass: page.variant === "glass"
        onClicked: if (page.eventLog) page.eventLog.report("clicked right")
    }
}
