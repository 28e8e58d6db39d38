import QtQuick
import Vistrel.UI
import Vistrel.DiscoverHero

// The hero's artwork and clips behind its pages: the page in view and the next one, the next drifting in
// from one spread to the right and fading in over the current as the user pages (DiscoverHeroGeometry).
Item {
    id: mediaLayer

    property var items: []
    property real fractionalPage: 0
    property DiscoverHeroMediaStore mediaStore
    readonly property bool shown: !VistrelPerformanceIsolation.isModeEnabled("noHeroMedia")
    readonly property var layers: shown ? DiscoverHeroGeometry.layerList(items.length, fractionalPage, width) : []
    readonly property real bleed: DiscoverHeroGeometry.bleedFor(width)

    // Where the preview item waits while no page shows it: in the window, unseen.
    Item {
        id: parking
        visible: false
    }

    Repeater {
        model: 2
        delegate: PageView {
            id: pageLayer
            required property int index
            readonly property var slot: index < mediaLayer.layers.length ? mediaLayer.layers[index] : null

            objectName: index === 0 ? "heroCurrentMedia" : "heroNextMedia"
            visible: slot !== null
            pageSize: Qt.size(mediaLayer.width, mediaLayer.height)
            horizontalBleed: mediaLayer.bleed
            x: slot ? slot.offset : 0
            opacity: slot ? slot.opacity : 0
            z: slot ? slot.z : 0

            DiscoverHeroMediaView {
                anchors.fill: parent
                item: pageLayer.slot ? mediaLayer.items[pageLayer.slot.page] : ({})
                mediaStore: mediaLayer.mediaStore
                parking: parking
            }
        }
    }
}
