import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// AtmosphericHeroScrollView over three artworks (red, green, blue) and a grid of twelve cards; the hero
// pages sideways, `heroPage` is where it starts and `scrollY` how far the page is scrolled. The detail
// variant fills the viewport with its hero.
Item {
    id: page

    property string variant: "discover"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property bool settled: false

    width: 1200
    height: 800

    // For --bench: the page scrolls up and down through the hero and the grid, 4 s each way.
    function benchStep(seconds) {
        const range = Math.max(0, hero.scrollView.contentHeight - hero.scrollView.height)
        hero.scrollView.contentY = range * (0.5 - 0.5 * Math.cos(seconds * Math.PI / 4))
    }

    Timer {
        // Long enough for the artwork to decode and the blur to be drawn once.
        interval: 1500
        running: true
        onTriggered: page.settled = true
    }

    AtmosphericHeroScrollView {
        id: hero
        anchors.fill: parent
        title: "Discover"
        items: [
            { id: "red", art: page.artwork["artwork-1.png"] },
            { id: "green", art: page.artwork["artwork-2.png"] },
            { id: "blue", art: page.artwork["artwork-3.heic"] }
        ]
        backgroundImage: item => item.art
        configuration.fillsViewportHeight: page.variant === "detail"
        configuration.atmosphericImageMaskVerticalOffset: page.variant === "detail" ? -40 : 20
        configuration.transitionMaterialVerticalOffset: page.variant === "detail" ? -137 : -70
        configuration.boundaryMaterialFadeAboveHeight: page.variant === "detail" ? 340 : 130
        configuration.boundaryMaterialFadeBelowHeight: page.variant === "detail" ? 680 : 420
        configuration.boundaryMaterialTintOpacity: page.variant === "detail" ? 0.2 : 0.16
        onVisibleAtmosphericItemsChange: items => {
            if (page.eventLog)
                page.eventLog.report("visibleAtmosphericItemsChange " + items.map(item => item.id).join(","))
        }

        heroMedia: Component {
            Item {
                property var context
                Image {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: context ? context.items[Math.max(0, Math.min(context.items.length - 1,
                                                                         Math.round(context.fractionalPage)))].art : ""
                    sourceSize: Qt.size(480, 300)
                    opacity: 0.85
                }
            }
        }

        hero: Component {
            Flickable {
                id: pager
                property var context
                property bool placed: false
                contentWidth: width * 3
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                onContentXChanged: if (context && width > 0) context.updateHeroPageProgress(contentX / width)
                onMovingChanged: if (context) context.updateHeroScrollEngagement(moving)
                onContextChanged: {
                    if (!placed && context && width > 0) {
                        placed = true
                        Qt.callLater(() => pager.contentX = page.heroPage * pager.width)
                    }
                }
                Row {
                    Repeater {
                        model: ["Red dusk", "Green valley", "Blue hour"]
                        Item {
                            width: pager.width
                            height: pager.height
                            Text {
                                x: 48
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 64
                                text: modelData
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 40
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }

        content: Component {
            Item {
                property var context
                width: parent ? parent.width : 0
                height: grid.height + 80
                Grid {
                    id: grid
                    x: 40
                    y: 40
                    columns: 4
                    spacing: 24
                    Repeater {
                        model: 12
                        CardView {
                            width: (page.width - 80 - 3 * 24) / 4
                            height: width / 1.6
                            title: "Card " + (index + 1)
                            thumbnail: page.artwork["artwork-" + (4 + index % 3) + ".png"]
                            hasParallax: true
                        }
                    }
                }
            }
        }

        Component.onCompleted: scrollView.contentY = page.scrollY
    }
}
