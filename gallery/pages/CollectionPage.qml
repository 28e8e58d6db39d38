import QtQuick
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Gallery

// The collection grid over `--items` fixture items (60 by default), all loaded at once, 1000 × 700.
Rectangle {
    id: page

    required property var options
    // Prints a line under --events.
    property var eventLog: null
    readonly property int liveDelegates: grid.content.createdCount
    readonly property real scrollPosition: grid.contentY
    readonly property alias grid: grid
    readonly property int itemCount: options.items >= 0 ? options.items : 60

    width: 1000
    height: 700
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    FixturePagedSource {
        id: source
        total: page.itemCount
        pageSize: Math.max(1, page.itemCount)
        onLoaded: (kind, count, failed) => {
            if (page.eventLog)
                page.eventLog.report("load " + kind + " " + count + (failed ? " failed" : " ok"))
        }
    }

    CollectionGrid {
        id: grid
        objectName: "collectionGrid"
        anchors.fill: parent
        source: source
        layout: page.options.layout === "grid" ? CollectionGridLayout.Grid : CollectionGridLayout.Masonry
        itemView: page.options.solidTiles ? solidTile : card
    }

    Component {
        id: solidTile

        SolidTile {}
    }

    Component {
        id: card

        GalleryCard {
            thumbnails: page.options.thumbnails
        }
    }
}
