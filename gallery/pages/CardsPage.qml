import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// CardView: the main card 320 × 200 at (60, 60) in the variant's state, a HEIC card beside it at
// (440, 60). Variants: rest (parallax), disabled, noThumbnail, noParallax.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    readonly property bool settled: main.settled && second.settled

    width: 820
    height: 340
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    CardView {
        id: main
        objectName: "mainCard"
        x: 60
        y: 60
        width: 320
        height: 200
        title: "Aurora over the <b>fjord</b>"
        thumbnail: page.variant === "noThumbnail" ? "" : page.artwork["artwork-1.png"]
        disabled: page.variant === "disabled"
        hasParallax: page.variant !== "noParallax"
        onHoverLocationChanged: location => {
            if (page.eventLog)
                page.eventLog.report("hoverLocationChanged " + (location === undefined
                    ? "none" : location.x.toFixed(1) + "," + location.y.toFixed(1)))
        }
        badge: Component {
            Rectangle {
                width: 44
                height: 20
                radius: 10
                color: "#f2f2f2"
                Text {
                    anchors.centerIn: parent
                    text: "NEW"
                    font.pixelSize: 10
                    font.bold: true
                }
            }
        }
    }

    CardView {
        id: second
        objectName: "heicCard"
        x: 440
        y: 60
        width: 320
        height: 200
        title: "Decoded from HEIC"
        thumbnail: page.artwork["artwork-3.heic"]
        hasParallax: true
    }
}
