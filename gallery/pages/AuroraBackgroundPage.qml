import QtQuick
import Vistrel.UI

// AuroraBackgroundView 1000 × 600 with the main window's values (intensity 1, width 2.9, height 1,
// vertical offset −0.44, feather 0.5) over a plain blue stand-in for the desktop; `inset` gives a leading
// inset of 200, `off` intensity 0. `modifier`: a title and a row of tiles with the aurora laid behind them
// by AuroraBackgroundModifier (intensity 1, width 1.4, height 1, no offset, feather 0.5, inset 200).
Item {
    id: page

    property string variant: "main"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property bool settled: false

    width: 1000
    height: 600

    Timer {
        // After the inset's 0.2 s glide.
        interval: 400
        running: true
        onTriggered: page.settled = true
    }

    Rectangle {
        id: desktop
        width: page.width
        height: page.height
        visible: false
        color: "#3050d0"
    }

    AuroraBackgroundView {
        visible: page.variant !== "modifier"
        behindWindow: desktop
        anchors.fill: parent
        leadingInset: page.variant === "inset" ? 200 : 0
        intensity: page.variant === "off" ? 0 : 1
        widthFactor: 2.9
        heightFactor: 1
        verticalOffset: -0.44
        feather: 0.5
    }

    AuroraBackgroundModifier {
        objectName: "modifier"
        visible: page.variant === "modifier"
        anchors.fill: parent
        behindWindow: desktop
        intensity: 1
        widthFactor: 1.4
        heightFactor: 1
        verticalOffset: 0
        feather: 0.5
        leadingInset: 200

        Text {
            x: 240
            y: 60
            text: "Content over the aurora"
            font.pixelSize: 28
            color: "black"
        }

        Row {
            x: 240
            y: 420
            spacing: 20
            Repeater {
                model: 5
                Rectangle {
                    width: 120
                    height: 80
                    radius: 10
                    color: Qt.hsla(index / 5, 0.7, 0.5, 1)
                }
            }
        }
    }
}
