import QtQuick
import Vistrel.UI

// The hero carousel over five fixture artworks, 1000 × 420, with its page layer, vignette and page dots on;
// `--page P` starts it on page P. Under --events it prints the settled item, engagement and progress.
Rectangle {
    id: page

    property string variant
    property var artwork
    property var eventLog: null
    property real scrollY
    property real heroPage
    readonly property alias carousel: carousel
    readonly property bool settled: !carousel.model.alignmentPending && !carousel.track.CardScrollActivity.isScrolling

    width: 1000
    height: 420
    color: "#101012"

    HeroCarouselView {
        id: carousel
        objectName: "heroCarousel"
        anchors.fill: parent
        items: [1, 2, 3, 4, 5].map(n => ({
                    "id": "hero-" + n,
                    "title": "Featured " + n,
                    "artwork": page.artwork["artwork-" + n + ".png"]
                }))
        initialItemId: "hero-" + (Math.round(page.heroPage) + 1)
        showsEdgeVignette: true
        showsPageDots: true
        rendersPageLayer: true
        page: Image {
            property var heroItem
            source: heroItem ? heroItem.artwork : ""
            fillMode: Image.PreserveAspectCrop
        }
        overlay: Text {
            property var heroItem
            leftPadding: 40
            bottomPadding: 44
            text: heroItem ? heroItem.title : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 28
            font.bold: true
        }
        onCurrentItemChange: item => page.report("settled " + item.id)
        onScrollEngagementChange: engaged => page.report("engaged " + engaged)
        onScrollProgress: pages => page.report("progress " + pages.toFixed(3))
    }

    function report(line) {
        if (eventLog)
            eventLog.report(line)
    }
}
