import QtQuick
import Vistrel.UI

// The paginated grid inside a promotion host: every cell is a promotion source, so the card under the
// pointer is drawn above the grid and its scroll view. The grid's settings pass through unchanged.
CardPromotionHost {
    id: host

    property alias source: grid.source
    property alias minItemWidth: grid.minItemWidth
    property alias spacing: grid.spacing
    property alias pageSize: grid.pageSize
    property alias showLoadingIndicator: grid.showLoadingIndicator
    property alias layout: grid.layout
    property alias emptyStateIcon: grid.emptyStateIcon
    property alias emptyStateTitle: grid.emptyStateTitle
    property alias emptyStateMessage: grid.emptyStateMessage
    property alias emptyStateActionTitle: grid.emptyStateActionTitle
    property alias emptyStateAction: grid.emptyStateAction
    property alias header: grid.header
    property alias horizontalContentPadding: grid.horizontalContentPadding
    property alias bottomContentPadding: grid.bottomContentPadding
    readonly property alias grid: grid
    // Each cell's promotion identifier and payload, from the item's index in the source.
    property var promotionId: index => index
    property var payload: index => index
    // The card as the grid shows it; it gets the item's `index`.
    property Component sourceContent: null

    signal scrollOffsetChange(real offset)

    PaginatedCollectionGrid {
        id: grid
        anchors.fill: parent
        onScrollOffsetChange: offset => host.scrollOffsetChange(offset)
        itemView: Component {
            Loader {
                id: cell
                property int index
                sourceComponent: host.sourceContent
                opacity: CardPromotion.isHidden ? 0 : 1
                CardPromotion.id: host.promotionId(cell.index)
                CardPromotion.payload: host.payload(cell.index)
                onLoaded: item.index = Qt.binding(() => cell.index)
            }
        }
    }
}
