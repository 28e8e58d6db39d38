import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// Card promotion over a clipped, scrolling grid of 2,000 cards: four 200 × 130 cards to a row on a 215 × 150
// pitch, the grid clipped to (20, 60, 860 × 470), under a floating bar at (150, 500, 600 × 64) marked as an
// interaction exclusion. The card under the pointer is drawn again above the grid, whole even where the
// grid clips it; the grid card hides meanwhile. The variant "bindingHost" puts the same grid under the
// binding-driven host, whose cards step aside while they are among its promoted cards.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    readonly property bool bindingHost: variant === "bindingHost"

    width: 900
    height: 600
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    function report(line) {
        if (page.eventLog)
            page.eventLog.report(line)
    }

    Text {
        x: 20
        y: 18
        text: "Promotable grid"
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.bold: true
        color: Core.Palette.label
    }

    CardPromotionHost {
        id: host
        objectName: "host"
        anchors.fill: parent
        onTapped: payload => page.report("tap " + payload.title)
        onPointerLocationChanged: location => page.report("pointerLocation " + (location === undefined
            ? "none" : location.x.toFixed(1) + "," + location.y.toFixed(1)))
        promotedContent: Component {
            CardView {
                required property var payload
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive

                objectName: "promoted " + payload.title
                title: payload.title
                thumbnail: payload.thumbnail
                hasParallax: true
                tracksHover: false
                hoverState: ({ isHovered: transformIsActive, location: hoverLocation })
            }
        }

        // The grid keeps its own place and size.
        Loader {
            active: !page.bindingHost
            sourceComponent: cardGrid
        }
    }

    CardPromotionHostLayer {
        id: bindingLayer
        objectName: "bindingHost"
        anchors.fill: parent
        visible: page.bindingHost
        content: Component {
            CardView {
                required property var identifier
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive
                readonly property int number: Number(identifier.slice(5))

                objectName: "promoted " + title
                x: frame.x
                y: frame.y
                width: frame.width
                height: frame.height
                title: "Vistrel " + number
                thumbnail: page.artwork["artwork-" + ((number - 1) % 6 + 1) + ".png"]
                hasParallax: true
                tracksHover: false
                hoverState: ({ isHovered: transformIsActive, location: hoverLocation })
            }
        }

        Loader {
            active: page.bindingHost
            sourceComponent: cardGrid
        }
    }

    Component {
        id: cardGrid

        GridView {
            id: grid
            objectName: "grid"
            x: 20
            y: 60
            width: 860
            height: 470
            clip: true
            cellWidth: 215
            cellHeight: 150
            model: 2000
            // Once the view has laid out its first rows, which resets the offset.
            Component.onCompleted: Qt.callLater(() => grid.contentY = page.scrollY)
            CardScrollActivity.pausesHover: true

            delegate: Item {
                width: grid.cellWidth
                height: grid.cellHeight

                CardView {
                    id: card
                    objectName: "card " + (index + 1)
                    x: 7
                    y: 10
                    width: 200
                    height: 130
                    title: "Vistrel " + (index + 1)
                    thumbnail: page.artwork["artwork-" + (index % 6 + 1) + ".png"]
                    hasParallax: true
                    tracksHover: false
                    opacity: CardPromotion.isHidden || CardPromotion.sourceIsPromoted ? 0 : 1
                    CardPromotion.id: "card-" + (index + 1)
                    CardPromotion.payload: ({ title: card.title, thumbnail: card.thumbnail })
                    CardPromotion.isPromoted: bindingLayer.promotedIDs.indexOf("card-" + (index + 1)) >= 0
                }
            }
        }
    }

    Rectangle {
        objectName: "bar"
        x: 150
        y: 500
        width: 600
        height: 64
        radius: 32
        color: Core.Palette.isDark ? "#e0303030" : "#e0fafafa"
        border.color: "#d9412f"
        border.width: 2
        CardPromotion.interactionExclusion: true

        Text {
            anchors.centerIn: parent
            text: "Floating bar: no card promotes under it"
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: Core.Palette.label
        }
    }
}
