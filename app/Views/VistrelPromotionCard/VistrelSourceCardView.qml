import QtQuick
import Vistrel.UI
import Vistrel.Views

// A catalog vistrel as the plain card visual: its title over its thumbnail.
VistrelSourceCardVisual {
    id: card

    property string thumbnailId
    readonly property alias surface: surface

    thumbnail: surface.thumbnail
    // A loaded thumbnail eases in over 0.3 s; one from the cache is there in the first frame.
    fadeDuration: surface.fadesIn ? 300 : 0
    fadeCurve: [0.42, 0, 1, 1, 1, 1]

    VistrelCardSurface {
        id: surface
        thumbnailId: card.thumbnailId
    }

    Component.onCompleted: surface.appear()
    Component.onDestruction: surface.disappear()
    onVisibleChanged: visible ? surface.appear() : surface.disappear()
}
