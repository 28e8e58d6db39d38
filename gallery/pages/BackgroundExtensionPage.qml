import QtQuick
import Vistrel.UI

// The background extension, 800 × 400 over the test pattern (edges and many colours). `page`: a PageView
// of 400 × 400 with a bleed of 200 on either side, which the page's mirrored edges fill. `atmosphere`: a
// hero atmosphere of one item with a leading inset of 200, filled with the atmosphere's mirrored leading
// edge (left to the base colour under "noBackgroundExtension").
Item {
    id: page

    property string variant: "page"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property bool settled: false

    width: 800
    height: 400

    Timer {
        interval: 1500
        running: true
        onTriggered: page.settled = true
    }

    PageView {
        visible: page.variant === "page"
        pageSize: Qt.size(400, 400)
        horizontalBleed: 200

        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            source: page.artwork["pattern.png"]
        }
    }

    AtmosphericHeroVistrel {
        visible: page.variant === "atmosphere"
        anchors.fill: parent
        itemCount: 1
        heroHeight: 260
        leadingInset: 200
        backgroundImage: index => page.artwork["pattern.png"]
        heroMedia: Component {
            Image {
                property var context
                fillMode: Image.PreserveAspectCrop
                source: page.artwork["pattern.png"]
            }
        }
    }
}
