import QtQuick
import Vistrel.UI
import Vistrel.Views

// A catalog vistrel as the plain card visual: its title over its thumbnail.
VistrelSourceCardVisual {
    id: card

    property string thumbnailId
    readonly property alias surface: surface

    thumbnail: surface.thumbnail

    VistrelCardSurface {
        id: surface
        thumbnailId: card.thumbnailId
    }

    Component.onCompleted: surface.appear()
    Component.onDestruction: surface.disappear()
    onVisibleChanged: visible ? surface.appear() : surface.disappear()
}
