import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The two paging buttons over a coloured band: left at (40, 30), right at (120, 30), each 21 × 44.
// With --hover on one, its plate fills with the accent colour.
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

    PagingButton {
        objectName: "left"
        x: 40
        y: 30
        direction: PagingButton.Left
        onClicked: if (page.eventLog) page.eventLog.report("paged left")
    }

    PagingButton {
        objectName: "right"
        x: 120
        y: 30
        direction: PagingButton.Right
        onClicked: if (page.eventLog) page.eventLog.report("paged right")
    }
}
