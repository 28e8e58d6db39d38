import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// The scrolling card grid: an optional header, the chunked item area and, while a fetch runs, the
// "Loading more..." row. It asks the source for more whenever its position or size changes near the end.
Flickable {
    id: grid

    property PaginatedDataSource source: null
    property real minItemWidth: 240
    property real spacing: 10
    property int chunkSize: 60
    property int layout: CollectionGridLayout.Masonry
    property bool showLoadingIndicator: true
    property Component header: null
    // Built for every shown item with `index` and the model's roles as properties.
    property Component itemView: null
    property real horizontalContentPadding: 0
    property real bottomContentPadding: 0
    readonly property alias content: content
    readonly property alias fetcher: fetcher
    readonly property bool loadingRowShown: loadingRow.visible

    signal scrollOffsetChange(real offset)

    contentWidth: width
    contentHeight: column.height
    clip: true
    // The cards inside stop following the pointer while the grid moves.
    CardScrollActivity.pausesHover: true
    PageScrollKeys.enabled: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    // Only over frames that match the items: a page that arrived but is not laid out yet is not the end;
    // a hidden grid is at no end.
    function evaluateLoad() {
        if (visible && content.isLaidOut())
            fetcher.evaluate(itemArea.y + content.height - (contentY + height))
    }

    onContentYChanged: {
        scrollOffsetChange(contentY)
        evaluateLoad()
    }
    onHeightChanged: evaluateLoad()
    // On appearance, not on creation: a grid made hidden fetches nothing until it is shown.
    Component.onCompleted: if (visible) fetcher.loadIfEmpty()
    onVisibleChanged: if (visible) fetcher.loadIfEmpty()

    CollectionGridFetcher {
        id: fetcher
        source: grid.source
    }

    Column {
        id: column
        width: grid.width

        Loader {
            width: parent.width
            active: grid.header !== null
            sourceComponent: grid.header
        }

        Item {
            id: itemArea
            width: parent.width
            height: content.height + (fetcher.canLoadMore ? fetcher.loadMoreViewHeight : 0) + grid.bottomContentPadding

            UnifiedCollectionContent {
                id: content
                objectName: "collectionContent"
                x: grid.horizontalContentPadding
                width: Math.max(0, grid.width - 2 * grid.horizontalContentPadding)
                height: implicitHeight
                model: grid.source ? grid.source.items : null
                delegate: grid.itemView
                minItemWidth: grid.minItemWidth
                spacing: grid.spacing
                baseChunkSize: grid.chunkSize
                layout: grid.layout
                viewportTop: grid.contentY - itemArea.y
                viewportHeight: grid.height
                onLaidOut: grid.evaluateLoad()
            }
        }

        Item {
            id: loadingRow
            objectName: "loadingRow"
            width: parent.width
            height: loadingContent.implicitHeight + 32
            visible: fetcher.canLoadMore && fetcher.loading && grid.showLoadingIndicator
            onVisibleChanged: {
                if (visible)
                    fetcher.loadMoreViewHeight = height
            }

            Row {
                id: loadingContent
                anchors.centerIn: parent
                spacing: 8

                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 20
                    implicitHeight: 20
                    running: loadingRow.visible
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Loading more...")
                    font.pixelSize: 10
                    color: Core.Palette.secondaryLabel
                }
            }
        }
    }
}
