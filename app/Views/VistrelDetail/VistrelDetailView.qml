import QtQuick
import QtQuick.Window
import Vistrel.App
import Vistrel.UI
import Vistrel.DiscoverHero

// The page of one community vistrel, or of a sequence paged sideways: a tall hero of the vistrels'
// artwork and muted previews over their blurred atmosphere, each page with its overlay, and below it the
// related vistrels of the page in view. The page owns its media store; leaving the page empties it.
Item {
    id: page
    objectName: "vistrelDetailPage"
    clip: true

    required property var services
    property var vistrels: []
    property string selectedVistrelID
    // Given by the window's page stack.
    property var route
    property var router
    readonly property alias viewModel: viewModel
    readonly property alias heroStore: heroStore
    // The page's scrolling view; null for the empty state.
    readonly property var scrollView: scrollLoader.item ? scrollLoader.item.scrollView : null
    readonly property string navigationTitle: viewModel.pageTitle
    readonly property bool windowShown: Window.window !== null && Window.window.visibility !== Window.Minimized
                                        && Window.window.visibility !== Window.Hidden
    readonly property bool appeared: visible && windowShown
    // The later toolbar look, asked of the window's band: no bar background and a soft top scroll edge.
    // The application shows the earlier look, the band as it is; a developer page sets this. The empty
    // state asks nothing.
    property bool laterToolbarLook: false
    readonly property bool toolbarBackgroundHidden: laterToolbarLook && !viewModel.isEmpty
    readonly property bool softTopScrollEdge: laterToolbarLook && !viewModel.isEmpty

    VistrelDetailViewModel {
        id: viewModel
        vistrels: page.vistrels
        selectedVistrelID: page.selectedVistrelID
        services: page.services
    }
    DiscoverHeroMediaStore {
        id: heroStore
    }

    onAppearedChanged: {
        if (appeared)
            viewModel.trackCurrentVistrelView()
        else
            heroStore.reset()
    }
    Component.onCompleted: if (appeared) viewModel.trackCurrentVistrelView()
    Component.onDestruction: heroStore.reset()

    EmptyStateView {
        objectName: "detailEmptyState"
        anchors.fill: parent
        visible: viewModel.isEmpty
        icon: "photo"
        title: "Vistrel Not Available"
        message: "This vistrel could not be loaded."
    }

    Loader {
        id: scrollLoader
        anchors.fill: parent
        active: !viewModel.isEmpty
        sourceComponent: AtmosphericHeroScrollView {
            objectName: "detailScrollView"
            items: viewModel.items
            initialItemId: viewModel.initialVistrelID
            title: viewModel.pageTitle
            configuration: viewModel.heroConfiguration
            backgroundImage: item => (heroStore.imageRevision, heroStore.thumbnailSource(item.thumbnailId))
            onVisibleAtmosphericItemsChange: items => items.forEach((item, index) => heroStore.loadThumbnail(item.thumbnailId, index === 0))

            hero: Component {
                VistrelDetailHeroView {
                    property var context
                    objectName: "detailHero"
                    items: viewModel.items
                    mediaKeys: viewModel.heroMediaKeys
                    initialItemID: viewModel.initialVistrelID
                    mediaStore: heroStore
                    detailModel: viewModel
                    appeared: page.appeared
                    onCurrentItemChange: item => viewModel.currentVistrelID = item.id
                    onScrollEngagementChange: engaged => { if (context) context.updateHeroScrollEngagement(engaged) }
                    onScrollProgress: pages => { if (context) context.updateHeroPageProgress(pages) }
                }
            }
            heroMedia: Component {
                DiscoverHeroPagingMediaLayer {
                    property var context
                    items: viewModel.items
                    fractionalPage: context ? context.fractionalPage : 0
                    mediaStore: heroStore
                }
            }
            // Made anew for each current vistrel by the page's model, kept while it stays current.
            content: Component {
                RelatedVistrelsView {
                    property var context
                    viewModel: page.viewModel.relatedModel
                }
            }
        }
    }
}
