import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The two paging buttons over black and white stripes (y 20 to 84), whose blur their material plates
// show: left at (40, 30), right at (120, 30), each 21 × 44. With --hover on one, its plate fills with
// the accent colour.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 180
    height: 104
    color: Core.Palette.isDark ? "#1e1e1e" : "#c8c8c8"

    Stripes {
        id: stripes
        y: 20
        width: page.width
        height: 64
    }

    PagingButton {
        objectName: "left"
        backdrop: stripes
        x: 40
        y: 30
        direction: PagingButton.Left
        onClicked: if (page.eventLog) page.eventLog.report("paged left")
    }

    PagingButton {
        objectName: "right"
        backdrop: stripes
        x: 120
        y: 30
        direction: PagingButton.Right
        onClicked: if (page.eventLog) page.eventLog.report("paged right")
    }
}
