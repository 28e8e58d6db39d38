import QtQuick
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Gallery

// The paginated grid over the fixture source: `--items` in all (300 by default) in pages of `--page-size`
// after `--delay` ms, failing after `--fail-after` pages; `--exhausted` gives an empty finished source and
// with it the empty state. 1000 × 700.
Rectangle {
    id: page

    required property var options
    // Prints a line under --events.
    property var eventLog: null
    readonly property alias paginated: paginated
    readonly property int liveDelegates: paginated.body && paginated.body.content ? paginated.body.content.createdCount : 0
    readonly property real scrollPosition: paginated.body ? paginated.body.contentY : 0

    width: 1000
    height: 700
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    FixturePagedSource {
        id: source
        total: page.options.exhausted ? 0 : (page.options.items >= 0 ? page.options.items : 300)
        pageSize: page.options.pageSize
        delay: page.options.delay
        failAfter: page.options.failAfter
        onLoaded: (kind, count, failed) => {
            if (page.eventLog)
                page.eventLog.report("load " + kind + " " + count + (failed ? " failed" : " ok"))
        }
    }

    PaginatedCollectionGrid {
        id: paginated
        objectName: "paginatedGrid"
        anchors.fill: parent
        source: source
        pageSize: page.options.pageSize
        layout: page.options.layout === "grid" ? CollectionGridLayout.Grid : CollectionGridLayout.Masonry
        emptyStateIcon: "square.and.arrow.up"
        emptyStateTitle: "No Uploads Yet"
        emptyStateMessage: "Your submission records will appear here."
        header: GridSectionHeader {
            x: 14
            text: "Submissions"
        }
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
