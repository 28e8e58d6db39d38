import QtQuick
import Vistrel.UI

// The hero's overlay layer: the overlays of at most three items, anchored bottom-left, in place; the current
// one gone a quarter of an item away, a neighbour's appearing beyond half an item.
Item {
    id: pagingLayer

    property var items: []
    property int currentIndex: 0
    property real scrollOffset: 0
    property real progressStride: 180
    // Built per item; it receives the item as `heroItem`.
    property Component content: null

    function entry(name) {
        return paging.entries.find(e => e.slot === name)
    }

    HeroPagingModel {
        id: paging
        count: pagingLayer.items.length
        currentIndex: pagingLayer.currentIndex
        settledIndex: -1
        scrollOffset: pagingLayer.scrollOffset
        progressStride: pagingLayer.progressStride
    }

    Repeater {
        model: ["next", "previous", "current"]

        HeroSlotLoader {
            required property string modelData
            readonly property var slotEntry: pagingLayer.entry(modelData)

            anchors.left: parent.left
            anchors.bottom: parent.bottom
            entry: slotEntry
            items: pagingLayer.items
            builder: pagingLayer.content
            opacity: slotEntry !== undefined ? slotEntry.overlayOpacity : 0
            z: slotEntry !== undefined ? slotEntry.overlayZ : 0
        }
    }
}
