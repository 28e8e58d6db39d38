import QtQuick
import Vistrel.UI
import Vistrel.DiscoverHero

// The paged hero: the carousel's pages carry only their title blocks (the media are drawn behind by
// DiscoverHeroPagingMediaLayer); the view keeps the store in step with the page in view and with whether
// the hero is seen at all (`appeared`: on top of its window's stack, in a window that is shown).
Item {
    id: hero

    property var items: []
    property string eyebrowTitle
    property string initialItemID
    property DiscoverHeroMediaStore mediaStore
    property bool appeared: false
    property Component downloadButton: null
    readonly property alias carousel: carousel
    // The user pages, or the track snaps to a page.
    readonly property bool moving: carousel.track.moving || carousel.snapping
    property string mediaSignature: ""

    signal currentItemChange(var item)
    signal scrollEngagementChange(bool engaged)
    signal scrollProgress(real page)

    function signatureOf(list) {
        return list.map(page => page.id + "|" + page.thumbnailId + "|" + (page.assetID || "")).join("\n")
    }
    function syncAppearance() {
        if (!mediaStore)
            return
        if (appeared) {
            mediaStore.activate(items, initialItemID)
            mediaSignature = signatureOf(items)
        } else {
            mediaStore.pausePlayback()
        }
    }

    onAppearedChanged: syncAppearance()
    Component.onCompleted: syncAppearance()
    Component.onDestruction: if (mediaStore) mediaStore.pausePlayback()
    onItemsChanged: {
        const signature = signatureOf(items)
        if (appeared && mediaStore && signature !== mediaSignature) {
            mediaSignature = signature
            mediaStore.refresh(items, initialItemID)
        }
    }

    HeroCarouselView {
        id: carousel
        anchors.fill: parent
        items: hero.items
        initialItemId: hero.mediaStore ? hero.mediaStore.resolvedCurrentItemID(hero.items, hero.initialItemID) : undefined
        showsEdgeVignette: false
        showsPageDots: true
        rendersPageLayer: false
        page: Component { Item {} }
        overlay: Component {
            DiscoverHeroContentView {
                property var heroItem
                width: hero.width
                height: hero.height
                item: heroItem || ({})
                eyebrowTitle: hero.eyebrowTitle
                downloadButton: hero.downloadButton
            }
        }

        onCurrentItemChange: item => {
            if (hero.mediaStore && item) {
                hero.mediaStore.focus(hero.items, item.id)
                hero.mediaStore.setDesiredItemID(item.id)
                hero.mediaStore.activatePreview(item.assetID || "")
            }
            hero.currentItemChange(item)
        }
        onScrollEngagementChange: engaged => hero.scrollEngagementChange(engaged)
        onScrollProgress: pages => {
            const nearest = DiscoverHeroGeometry.nearestPageIndex(pages, hero.items.length)
            if (nearest >= 0 && hero.mediaStore)
                hero.mediaStore.preload(hero.items, nearest)
            hero.scrollProgress(pages)
        }
    }
}
