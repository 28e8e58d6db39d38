import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The status overlay over a 640 × 400 window of coloured tiles: the dimming layer over everything and
// the card in the middle with the overlay's symbol, progress bar and percentage, and message.
Rectangle {
    id: page

    property string variant: "progress"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property StatusOverlay overlay: null
    readonly property bool settled: statusView.settled

    width: 640
    height: 400
    color: Core.Palette.isDark ? "#1e1e1e" : "#f4f4f4"

    Grid {
        x: 20
        y: 20
        columns: 4
        spacing: 20
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: 130
                height: 160
                radius: 12
                color: ["#d9412f", "#2f9e44", "#2b5fd9", "#e8a317"][index % 4]
            }
        }
    }

    StatusOverlayView {
        id: statusView
        viewModel: page.overlay
    }
}
