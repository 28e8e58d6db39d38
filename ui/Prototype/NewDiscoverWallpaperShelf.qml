import QtQuick
import Vistrel.UI

// A horizontal strip of cards at one size, 20 apart, scrolled sideways without indicators; `card` builds
// each tile from its `modelData` (wallpaper cards unless given).
Flickable {
    id: shelf

    property var items: []
    property real cardWidth: 260
    property real cardHeight: 162.5
    property real sidePadding: 40
    property Component card: wallpaperCard

    height: cardHeight + 4
    contentWidth: row.width + 2 * sidePadding
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        x: shelf.sidePadding
        y: 2
        spacing: 20
        Repeater {
            model: shelf.items
            delegate: shelf.card
        }
    }

    Component {
        id: wallpaperCard
        NewDiscoverWallpaperCard {
            required property var modelData
            item: modelData
            width: shelf.cardWidth
            height: shelf.cardHeight
        }
    }
}
