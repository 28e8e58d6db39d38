import QtQuick
import Vistrel.UI
import Vistrel.Views

// A grid of the profile's vistrel cards: the submissions or the favourites; a card opens its detail page
// and a right-click opens the catalog card's menu.
PromotablePaginatedCollectionGrid {
    id: grid

    property UserProfileViewModel model
    property int tab

    minItemWidth: 240
    spacing: 10
    pageSize: 60
    showLoadingIndicator: false
    layout: CollectionGridLayout.Masonry
    horizontalContentPadding: 10
    bottomContentPadding: 74
    isEnabled: true
    allowsHitTesting: false
    diagnosticsName: tab === 1 ? "UserProfileFavoritesGrid" : "UserProfileSubmissionsGrid"
    payload: index => model.card(tab, index)
    promotionId: index => model.card(tab, index).id
    onTapped: payload => model.openRecord(tab, payload.id)
    contextMenu: payload => cardMenus.menuFor(payload.id)
    // A hidden grid still gliding after a tab change must not bring the compact header back.
    onScrollOffsetChange: offset => { if (visible) model.scrolled(offset) }
    VistrelPromotionContextMenu {
        id: cardMenus
    }
    sourceContent: Component {
        CardView {
            property int index
            readonly property var card: grid.model.card(grid.tab, index)
            objectName: "card " + card.id
            title: card.title
            thumbnail: card.thumbnailId ? "image://vistrelthumb/" + card.thumbnailId : ""
            tracksHover: false
        }
    }
    promotedContent: Component {
        CardView {
            required property var payload
            required property rect frame
            required property var hoverLocation
            required property bool transformIsActive
            objectName: "promoted " + payload.id
            title: payload.title
            thumbnail: payload.thumbnailId ? "image://vistrelthumb/" + payload.thumbnailId : ""
            tracksHover: false
            keepsHoverLayersMounted: true
            hoverState: ({ isHovered: transformIsActive, location: hoverLocation })
        }
    }
}
