import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vistrel.UI
import Vistrel.DiscoverHero
import Vistrel.Views

// The start page: the featured vistrels in a paged hero over their blurred artwork, then the shelves of
// the synced catalog; the hovered card is promoted above its shelf and the shelf under the pointer shows
// its chevrons. The hero, the shelves' positions and the clip in view come back when the page does.
Item {
    id: page
    objectName: "discoverPage"
    // The hero's media and its atmosphere bleed sideways; nothing of them reaches the sidebar.
    clip: true

    // The hero page's download button, given the page as `heroItem`: the shell's button of that catalog
    // vistrel. None leaves its place empty.
    property Component downloadButton: viewModel.downloadButton.toString() !== "" ? shellDownloadButton : null
    // Given by the window's page stack.
    property var route
    property var router
    readonly property alias viewModel: viewModel
    readonly property alias heroStore: heroStore
    readonly property alias pageState: pageState
    readonly property alias controls: controls
    readonly property bool windowShown: Window.window !== null && Window.window.visibility !== Window.Minimized
                                        && Window.window.visibility !== Window.Hidden
    readonly property bool appeared: visible && windowShown
    // Nothing on the page moves: its playing movies can be drawn in windows of their own.
    // A menu or another popup is drawn in the page's window, under any window of its own over the page.
    readonly property bool popupOpen: Overlay.overlay !== null && Overlay.overlay.visible
    readonly property bool still: appeared && !heroMoving && !scrollView.scrollView.moving && !popupOpen
                                  && (promotedCard === null || promotedCard.settled)
    property bool heroMoving: false
    // The promoted shelf card, and its preview view while it has one.
    property Item promotedCard: null
    // That card's own: a card leaving as another lifts may load or drop its preview later.
    readonly property Item cardPreview: promotedCard !== null ? promotedCard.preview : null

    // The hero page remembered among `items`, else "". Read from the items given, never through a
    // property of its own: the hero is made on the change of the items, before such a property follows.
    function restoredHeroID(items) {
        return DiscoverViewRestorationStore.restoredHeroItemID(items.map(item => item.id))
    }

    // The View menu's Refresh.
    function refresh() {
        viewModel.startRefresh()
    }

    DiscoverViewModel {
        id: viewModel
    }
    DiscoverHeroMediaStore {
        id: heroStore
    }
    DiscoverPageState {
        id: pageState
        sectionIDs: viewModel.sections.map(section => section.id)
    }
    DiscoverShelfControlsState {
        id: controls
    }
    Component {
        id: shellDownloadButton
        Loader {
            objectName: "heroShellDownloadButton"
            property var heroItem
            Component.onCompleted: setSource(viewModel.downloadButton, { services: viewModel.services })
            onLoaded: {
                item.vistrelId = Qt.binding(() => heroItem ? heroItem.vistrelId : "")
                item.catalogVersion = Qt.binding(() => heroItem ? heroItem.version : 0)
            }
        }
    }

    // The page lays itself out anew for each change of what its model or its shelf command gives it.
    function recordBodyPass(changed) {
        if (pageState.tracesBodyPasses)
            pageState.recordBodyPass(DiscoverPageState.BodyPass.Discover, "DiscoverView", changed)
    }
    Connections {
        target: viewModel
        function onSectionsChanged() { page.recordBodyPass(["sections"]) }
        function onHeroItemsChanged() { page.recordBodyPass(["heroItems"]) }
        function onHeroEyebrowTitleChanged() { page.recordBodyPass(["heroEyebrowTitle"]) }
    }
    Connections {
        target: pageState
        function onShelfNavigationCommandChanged() { page.recordBodyPass(["shelfNavigationCommand"]) }
    }

    Component.onCompleted: {
        recordBodyPass([])
        pageState.appear()
        viewModel.loadIfNeeded()
    }
    onVisibleChanged: if (visible) viewModel.loadIfNeeded()

    AtmosphericHeroScrollView {
        id: scrollView
        anchors.fill: parent
        // Its atmosphere without artwork is a grey band: the empty state stands on the plain page.
        visible: !viewModel.showsEmptyState
        items: viewModel.heroItems
        initialItemId: page.restoredHeroID(viewModel.heroItems) || undefined
        title: ""
        configuration: pageState.heroConfiguration
        backgroundImage: item => (heroStore.imageRevision, heroStore.thumbnailSource(item.thumbnailId))
        onVisibleAtmosphericItemsChange: items => items.forEach((item, index) => heroStore.loadThumbnail(item.thumbnailId, index === 0))

        hero: Component {
            DiscoverHeroView {
                property var context
                objectName: "discoverHero"
                items: viewModel.heroItems
                eyebrowTitle: viewModel.heroEyebrowTitle
                initialItemID: page.restoredHeroID(viewModel.heroItems)
                mediaStore: heroStore
                appeared: page.appeared
                downloadButton: page.downloadButton
                onMovingChanged: page.heroMoving = moving
                Component.onDestruction: page.heroMoving = false
                onCurrentItemChange: item => { if (item) DiscoverViewRestorationStore.setHeroItemID(item.vistrelId) }
                onScrollEngagementChange: engaged => {
                    pageState.recordHeroEngagementChange()
                    if (context) context.updateHeroScrollEngagement(engaged)
                }
                onScrollProgress: pages => {
                    pageState.recordHeroProgressChange()
                    if (context) context.updateHeroPageProgress(pages)
                }
            }
        }
        heroMedia: Component {
            DiscoverHeroPagingMediaLayer {
                property var context
                items: viewModel.heroItems
                fractionalPage: context ? context.fractionalPage : 0
                mediaStore: heroStore
            }
        }
        content: Component {
            Item {
                id: shelves
                property var context
                implicitHeight: column.height

                CardPromotionHost {
                    id: promotionHost
                    objectName: "shelfHost"
                    anchors.fill: parent
                    diagnosticsName: "DiscoverShelf"
                    allowsHitTesting: false
                    interactionExclusionFrames: controls.exclusionFrames
                    onTapped: payload => viewModel.openCard(payload.sectionID, payload.itemID)
                    // The catalog card's menu for the item under the pointer; none when no shelf holds it.
                    contextMenu: payload => viewModel.catalogItemMap(payload.sectionID, payload.itemID) !== undefined
                                            ? shelfMenus.menuFor(payload.itemID) : null
                    onPointerLocationChanged: location => controls.pointerMoved(location)
                    promotedContent: Component {
                        Item {
                            id: promoted
                            required property var payload
                            required property rect frame
                            required property var hoverLocation
                            required property bool transformIsActive
                            readonly property var card: viewModel.catalogItemMap(payload.sectionID, payload.itemID)
                            property Item preview: null

                            Loader {
                                anchors.fill: parent
                                active: promoted.card !== undefined
                                sourceComponent: VistrelPerformanceIsolation.isModeEnabled("plainShelves") ? promotedPlaceholder
                                                                                                             : promotedCard
                            }
                            Component {
                                id: promotedCard
                                CardView {
                                    id: promotedCardView
                                    objectName: "shelfPromotedCard"
                                    readonly property Item preview: promoted.preview
                                    title: promoted.card.title
                                    thumbnail: promoted.card.thumbnailId !== "" ? "image://vistrelthumb/" + promoted.card.thumbnailId : ""
                                    hasParallax: true
                                    tracksHover: false
                                    keepsHoverLayersMounted: true
                                    hoverState: ({ isHovered: promoted.transformIsActive, location: promoted.hoverLocation })
                                    hoverPreview: promoted.card.previewId !== "" && viewModel.previewPlayer.toString() !== ""
                                                  && !VistrelPerformanceIsolation.isModeEnabled("noCardPreview") ? hoverClip : null
                                    Component.onCompleted: page.promotedCard = promotedCardView
                                    Component.onDestruction: if (page.promotedCard === promotedCardView) page.promotedCard = null
                                }
                            }
                            // The shell's preview view, given its manager before the record it loads.
                            Component {
                                id: hoverClip
                                Loader {
                                    id: clip
                                    objectName: "shelfCardPreview"
                                    source: viewModel.previewPlayer
                                    onLoaded: {
                                        promoted.preview = item
                                        item.manager = viewModel.previewManager
                                        item.recordID = Qt.binding(() => promoted.card ? promoted.card.previewId : "")
                                    }
                                }
                            }
                            Component {
                                id: promotedPlaceholder
                                DiscoverShelfPlaceholder {
                                    title: promoted.card.title
                                }
                            }
                        }
                    }

                    Column {
                        id: column
                        width: shelves.width

                        Repeater {
                            model: viewModel.sections

                            DiscoverSectionView {
                                required property var modelData
                                required property int index
                                readonly property string restorationKey: page.pageState.shelfRestorationKey(
                                    modelData.title, modelData.detailRoute, modelData.items.map(item => item.vistrelId))

                                width: column.width
                                height: implicitHeight
                                section: modelData
                                detailRoute: modelData.detailRoute
                                isLargeStyle: page.pageState.isLargeStyle(index)
                                hasTintedBackground: page.pageState.hasTintedBackground(index)
                                navigationCommand: page.pageState.shelfNavigationCommand
                                restoredScrollID: DiscoverViewRestorationStore.restoredScrollID(
                                    restorationKey, modelData.items.map(item => item.vistrelId))
                                controlsState: controls
                                host: promotionHost
                                pageState: page.pageState
                                onScrolledItemChange: id => DiscoverViewRestorationStore.setShelfScrolledID(restorationKey, id)
                                onShowAll: viewModel.showAll(modelData.id)
                            }
                        }

                        Item {
                            width: 1
                            height: 64
                        }
                    }
                }

                DiscoverShelfControlsOverlay {
                    anchors.fill: parent
                    z: 10
                    controlsState: controls
                    onNavigateShelf: (sectionID, delta) => pageState.navigateShelf(sectionID, delta)
                }
            }
        }
    }

    // While the page stands still, the hero's clip and the promoted card's preview are drawn in windows of
    // their own over their places (with all the page draws over them there): the page's window then draws
    // nothing for their frames.
    DiscoverMovieWindow {
        objectName: "heroMovieWindow"
        readonly property Item movie: heroStore.previewPlaybackController ? heroStore.previewPlaybackController.previewView
                                                                          : null
        frame: movie
        // Once its fade-in is over; its player is in this window while shown.
        active: page.still && movie !== null && movie.visible && movie.parent !== null && movie.parent.opacity === 1
                && (shown || movie.player !== null)
    }
    DiscoverMovieWindow {
        objectName: "cardMovieWindow"
        frame: page.cardPreview
        active: page.still && page.promotedCard !== null && page.cardPreview !== null && page.cardPreview.model.player !== null
    }

    VistrelPromotionContextMenu {
        id: shelfMenus
    }

    EmptyStateView {
        objectName: "discoverEmptyState"
        anchors.fill: parent
        visible: viewModel.showsEmptyState
        icon: "square.stack.3d.up"
        title: qsTr("No Vistrels Available")
        message: qsTr("The catalog is empty for now. Check back later for new vistrels.")
    }
}
