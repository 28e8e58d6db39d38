import QtQuick
import Norvane.Core as Core
import Vistrel.Gallery

// The plain GridView that the collection grid is measured against: the same card, the grid arrangement's
// cell size at 1000 points (three columns of 317.33 × 198.33 with 10-point gaps) and the same items.
Rectangle {
    id: page

    required property var options
    // Prints a line under --events.
    property var eventLog: null
    readonly property int liveDelegates: view.contentItem.children.length
    readonly property real scrollPosition: view.contentY
    readonly property int itemCount: options.items >= 0 ? options.items : 60

    width: 1000
    height: 700
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    FixturePagedSource {
        id: source
        total: page.itemCount
        pageSize: Math.max(1, page.itemCount)
        Component.onCompleted: loadFirstPage()
    }

    GridView {
        id: view
        x: 14
        width: 3 * cellWidth
        height: parent.height
        cellWidth: (1000 - 28 - 20) / 3 + 10
        cellHeight: (cellWidth - 10) / 1.6 + 10
        model: source.items
        boundsBehavior: Flickable.StopAtBounds
        delegate: GalleryCard {
            width: view.cellWidth - 10
            height: view.cellHeight - 10
            thumbnails: page.options.thumbnails
        }
    }
}
