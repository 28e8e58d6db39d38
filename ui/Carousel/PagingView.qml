import QtQuick
import Vistrel.UI

// The hero's page layer: at most three full-size pages that slide a short way and cross-fade as the
// normalized offset moves; the page where the carousel last rested stays in front and fades.
Item {
    id: pagingLayer

    property var items: []
    property int currentIndex: 0
    property int settledIndex: 0
    property real scrollOffset: 0
    property real progressStride: 180
    property real slideDistance: 240
    property real horizontalBleed: 480
    // Built per item; it receives the item as `heroItem`.
    property Component content: null

    function entry(name) {
        return paging.entries.find(e => e.slot === name)
    }

    HeroPagingModel {
        id: paging
        count: pagingLayer.items.length
        currentIndex: pagingLayer.currentIndex
        settledIndex: pagingLayer.settledIndex
        scrollOffset: pagingLayer.scrollOffset
        progressStride: pagingLayer.progressStride
        slideDistance: pagingLayer.slideDistance
        horizontalBleed: pagingLayer.horizontalBleed
    }

    Repeater {
        model: ["next", "previous", "current"]

        PageView {
            id: page

            required property string modelData
            readonly property var slotEntry: pagingLayer.entry(modelData)

            visible: slotEntry !== undefined
            x: slotEntry !== undefined ? slotEntry.x : 0
            z: slotEntry !== undefined ? slotEntry.pageZ : 0
            opacity: slotEntry !== undefined ? slotEntry.pageOpacity : 0
            pageSize: Qt.size(pagingLayer.width, pagingLayer.height)
            horizontalBleed: pagingLayer.horizontalBleed

            HeroSlotLoader {
                anchors.fill: parent
                entry: page.slotEntry
                items: pagingLayer.items
                builder: pagingLayer.content
            }
        }
    }
}
