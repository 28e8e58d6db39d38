import QtQuick
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI

// A thumbnail card with a one-line title under it: loads its thumbnail from a local file when it first
// appears, tracks the pointer over thumbnail, gap and title, and lays `overlay` (given `isHovered`) over
// the thumbnail. The overlay's `isHovered` and `hoverAmount` (eased over 0.2 s), when it has them, follow
// the pointer.
Item {
    id: item

    property url thumbnailUrl
    property string title
    property real cornerRadius: 6
    property Component overlay: null
    property bool isHovered: false
    readonly property alias loader: loader

    implicitWidth: 240
    implicitHeight: thumbnailRow.height + 5 + 18

    CardItemThumbnailLoader {
        id: loader
        thumbnailUrl: item.thumbnailUrl
    }

    Component.onCompleted: loader.appear()
    Component.onDestruction: loader.disappear()

    Column {
        width: parent.width
        spacing: 5

        Item {
            id: thumbnailRow
            width: parent.width
            height: width / 1.6

            CardImageThumbnailView {
                anchors.fill: parent
                image: loader.image
                cornerRadius: item.cornerRadius
                blur: false
                shadow: true
            }

            Loader {
                id: overlayLoader
                anchors.fill: parent
                sourceComponent: item.overlay
                property real hoverAmount: item.isHovered ? 1 : 0
                Binding {
                    target: overlayLoader.item
                    property: "isHovered"
                    value: item.isHovered
                    when: overlayLoader.item !== null && overlayLoader.item.hasOwnProperty("isHovered")
                }
                Binding {
                    target: overlayLoader.item
                    property: "hoverAmount"
                    value: overlayLoader.hoverAmount
                    when: overlayLoader.item !== null && overlayLoader.item.hasOwnProperty("hoverAmount")
                }
                Behavior on hoverAmount {
                    NumberAnimation {
                        duration: Animations.standardDuration
                        easing.type: Easing.Bezier
                        easing.bezierCurve: Animations.easeInOutBezier
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 18

            Text {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                text: item.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Core.Palette.label
            }
        }
    }

    HoverHandler {
        onHoveredChanged: item.isHovered = hovered
    }
}
