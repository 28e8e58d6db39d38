import QtQuick
import QtQuick.Controls
import Vistrel.UI

// A paged source as a whole page body: its first load started once, its items in the collection grid,
// and the empty state when a finished first load found nothing.
Item {
    id: root

    property PaginatedDataSource source: null
    property real minItemWidth: 240
    property real spacing: 10
    property int pageSize: 60
    property bool showLoadingIndicator: true
    property int layout: CollectionGridLayout.Masonry
    property Component itemView: null
    property string emptyStateIcon
    property string emptyStateTitle
    property string emptyStateMessage
    property string emptyStateActionTitle
    property var emptyStateAction: null
    property Component header: null
    property real horizontalContentPadding: 0
    property real bottomContentPadding: 0
    readonly property alias gridState: gridState
    readonly property Item body: bodyLoader.item

    signal scrollOffsetChange(real offset)

    PaginatedCollectionGridState {
        id: gridState
        source: root.source
        hasEmptyStateTexts: root.emptyStateIcon !== "" && root.emptyStateTitle !== "" && root.emptyStateMessage !== ""
    }

    // The first load waits until the grid is first shown: a grid made in a hidden tab loads nothing.
    Component.onCompleted: if (visible) gridState.start()
    onVisibleChanged: if (visible) gridState.start()

    Loader {
        id: bodyLoader
        anchors.fill: parent
        sourceComponent: gridState.showsEmptyState ? emptyBody : gridBody
    }

    Component {
        id: gridBody

        CollectionGrid {
            source: root.source
            minItemWidth: root.minItemWidth
            spacing: root.spacing
            chunkSize: root.pageSize
            layout: root.layout
            showLoadingIndicator: root.showLoadingIndicator
            header: root.header
            itemView: root.itemView
            horizontalContentPadding: root.horizontalContentPadding
            bottomContentPadding: root.bottomContentPadding
            onScrollOffsetChange: offset => root.scrollOffsetChange(offset)
        }
    }

    Component {
        id: emptyBody

        Flickable {
            id: emptyScroll
            contentWidth: width
            contentHeight: emptyColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            onContentYChanged: root.scrollOffsetChange(contentY)
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            Column {
                id: emptyColumn
                width: emptyScroll.width

                Loader {
                    width: parent.width
                    active: root.header !== null
                    sourceComponent: root.header
                }

                Item {
                    objectName: "emptyStateColumn"
                    width: parent.width
                    height: Math.max(emptyState.implicitHeight + 60, emptyScroll.height - 160)

                    EmptyStateView {
                        id: emptyState
                        objectName: "emptyState"
                        width: parent.width
                        height: implicitHeight
                        y: (parent.height - 60 - height) / 2
                        icon: root.emptyStateIcon
                        title: root.emptyStateTitle
                        message: root.emptyStateMessage
                        actionTitle: root.emptyStateActionTitle
                        action: root.emptyStateAction
                    }
                }
            }
        }
    }
}
