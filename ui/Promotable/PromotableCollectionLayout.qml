import QtQuick
import Vistrel.UI

// A fixed list of cards placed all at once by the masonry-or-grid layout inside a promotion host; it
// has no scroll view of its own and sits in its caller's.
CardPromotionHost {
    id: host

    property var items: []
    property real minItemWidth: 240
    property real spacing: 10
    property int layout: CollectionGridLayout.Masonry
    property var promotionId: item => item.id
    property var payload: item => item
    // The card as the layout shows it; it gets `item` and `index`.
    property Component sourceContent: null

    implicitHeight: arranged.implicitHeight

    UnifiedLayout {
        id: arranged
        width: host.width
        minItemWidth: host.minItemWidth
        spacing: host.spacing
        layout: host.layout

        Repeater {
            model: host.items
            delegate: Loader {
                id: cell
                required property int index
                required property var modelData
                sourceComponent: host.sourceContent
                opacity: CardPromotion.isHidden ? 0 : 1
                CardPromotion.id: host.promotionId(cell.modelData)
                CardPromotion.payload: host.payload(cell.modelData)
                onLoaded: {
                    item.item = Qt.binding(() => cell.modelData)
                    item.index = Qt.binding(() => cell.index)
                }
            }
        }
    }
}
