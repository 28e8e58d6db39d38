import QtQuick
import Vistrel.UI

// The promotable grid of the gallery's card promotion page: 2,000 cards under one host, four 200 × 130
// cards to a row, the grid clipped to (20, 60, 860 × 470).
Rectangle {
    id: scene

    required property url artworkFolder

    width: 900
    height: 600
    color: "#ececec"

    CardPromotionHost {
        objectName: "host"
        anchors.fill: parent
        promotedContent: Component {
            CardView {
                required property var payload
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive

                title: payload.title
                thumbnail: payload.thumbnail
                hasParallax: true
                tracksHover: false
                hoverState: ({ isHovered: transformIsActive, location: hoverLocation })
            }
        }

        GridView {
            id: grid
            x: 20
            y: 60
            width: 860
            height: 470
            clip: true
            cellWidth: 215
            cellHeight: 150
            model: 2000
            CardScrollActivity.pausesHover: true

            delegate: Item {
                width: grid.cellWidth
                height: grid.cellHeight

                CardView {
                    id: card
                    x: 7
                    y: 10
                    width: 200
                    height: 130
                    title: "Vistrel " + (index + 1)
                    thumbnail: scene.artworkFolder + "/artwork-" + (index % 6 + 1) + ".png"
                    hasParallax: true
                    tracksHover: false
                    opacity: CardPromotion.isHidden ? 0 : 1
                    CardPromotion.id: "card-" + (index + 1)
                    CardPromotion.payload: ({ title: card.title, thumbnail: card.thumbnail })
                }
            }
        }
    }
}
