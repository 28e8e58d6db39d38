import QtQuick
import Vistrel.App
import Vistrel.UI
import Vistrel.DiscoverHero

// The detail page's paged hero: clear pages over the media layer, each with its vistrel's overlay. It
// keeps the page's media store on the page in view, loads ahead while the user drags, and syncs the store
// again whenever a page's media change (`mediaKeys`), not on other redraws.
Item {
    id: hero

    property var items: []
    property var mediaKeys: []
    property string initialItemID
    property DiscoverHeroMediaStore mediaStore
    property VistrelDetailViewModel detailModel
    property bool appeared: false
    readonly property alias carousel: carousel

    signal currentItemChange(var item)
    signal scrollEngagementChange(bool engaged)
    signal scrollProgress(real page)

    function syncAppearance() {
        if (!mediaStore)
            return
        if (appeared) {
            mediaStore.activate(items, initialItemID)
        } else {
            mediaStore.pausePlayback()
        }
    }

    onAppearedChanged: syncAppearance()
    Component.onCompleted: syncAppearance()
    Component.onDestruction: if (mediaStore) mediaStore.pausePlayback()
    onMediaKeysChanged: if (appeared && mediaStore) mediaStore.refresh(items, initialItemID)

    HeroCarouselView {
        id: carousel
        anchors.fill: parent
        items: hero.items
        initialItemId: hero.mediaStore ? hero.mediaStore.resolvedCurrentItemID(hero.items, hero.initialItemID) : undefined
        showsEdgeVignette: false
        showsPageDots: false
        rendersPageLayer: false
        page: Component { Item {} }
        overlay: Component {
            // The carousel reuses its overlay slots; each page keeps its own overlay model.
            Loader {
                id: overlayLoader
                property var heroItem
                readonly property var overlayModel: heroItem && hero.detailModel ? hero.detailModel.overlayModel(heroItem.id) : null
                width: hero.width
                height: hero.height
                active: overlayModel !== null
                sourceComponent: VistrelDetailHeroOverlayView {
                    model: overlayLoader.overlayModel
                }
            }
        }

        onCurrentItemChange: item => {
            if (!item)
                return
            if (hero.mediaStore) {
                hero.mediaStore.focus(hero.items, item.id)
                hero.mediaStore.setDesiredItemID(item.id)
                hero.mediaStore.activatePreview(item.assetID || "")
            }
            hero.currentItemChange(item)
        }
        onScrollEngagementChange: engaged => hero.scrollEngagementChange(engaged)
        onScrollProgress: pages => {
            const nearest = hero.detailModel ? hero.detailModel.neighbourhoodIndexFor(pages) : -1
            if (nearest >= 0 && hero.mediaStore)
                hero.mediaStore.preload(hero.items, nearest)
            hero.scrollProgress(pages)
        }
    }
}
