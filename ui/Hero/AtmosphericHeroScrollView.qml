import QtQuick
import Vistrel.UI

// A scrolling page whose top is a paged hero, over an atmosphere of the hero's artwork. The builders
// `hero`, `heroMedia` and `content` are Components whose items get `context`: the items, the hero height,
// the fractional page and the two callbacks `updateHeroPageProgress(page)` and
// `updateHeroScrollEngagement(engaged)`. `backgroundImage(item)` gives an item's artwork URL;
// `visibleAtmosphericItemsChange(items)` names the one or two items the atmosphere shows. With
// "noAtmosphere" the page stands on the plain background colour, its hero media under the vignette.
Item {
    id: root

    property var items: []
    property var itemId: item => item.id
    property var initialItemId: undefined
    property string title
    property atmosphericHeroScrollConfiguration configuration
    property var backgroundImage: item => ""
    property Component hero: null
    property Component heroMedia: null
    property Component content: null
    // The top safe area the page runs under (the toolbar's height).
    property real topInset: 0
    readonly property alias model: scrollModel
    readonly property alias scrollView: scroller
    readonly property var context: ({
        items: root.items,
        heroHeight: scrollModel.heroHeight,
        fractionalPage: scrollModel.fractionalPage,
        updateHeroPageProgress: page => scrollModel.updateHeroPageProgress(page),
        updateHeroScrollEngagement: engaged => scrollModel.updateHeroScrollEngagement(engaged)
    })
    readonly property color backgroundColor: configuration.backgroundColor.valid ? configuration.backgroundColor
                                                                                  : AtmosphereBase.color

    signal visibleAtmosphericItemsChange(var items)

    AtmosphericHeroScrollModel {
        id: scrollModel
        configuration: root.configuration
        itemIds: root.items.map(item => root.itemId(item))
        initialItemId: root.initialItemId
        onVisibleAtmosphericItemsChange: indices => root.visibleAtmosphericItemsChange(
            indices.map(index => root.items[index]))
    }

    onWidthChanged: scrollModel.updateGeometry(width, height, topInset)
    onHeightChanged: scrollModel.updateGeometry(width, height, topInset)
    // A hero that fills the viewport reaches under the bars above it too.
    onTopInsetChanged: scrollModel.updateGeometry(width, height, topInset)
    Component.onCompleted: {
        scrollModel.updateGeometry(width, height, topInset)
        scrollModel.appear()
    }

    Loader {
        anchors.fill: parent
        active: !scrollModel.noAtmosphere
        sourceComponent: AtmosphericHeroVistrel {
            itemCount: root.items.length
            fractionalPage: scrollModel.fractionalPage
            scrollOffset: scrollModel.scrollOffset
            heroHeight: scrollModel.heroHeight
            topInset: root.topInset
            configuration: root.configuration
            backgroundImage: index => root.backgroundImage(root.items[index])
            heroMedia: root.heroMedia
            heroMediaContext: root.context
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: scrollModel.noAtmosphere
        color: root.backgroundColor

        Item {
            visible: root.items.length > 0
            width: parent.width
            height: scrollModel.heroHeight
            y: root.configuration.heroMediaVerticalOffset - scrollModel.scrollOffset
            Loader {
                anchors.fill: parent
                active: scrollModel.noAtmosphere && root.items.length > 0
                sourceComponent: root.heroMedia
                onLoaded: item.context = Qt.binding(() => root.context)
            }
            AtmosphericHeroMediaVignetteView {
                anchors.fill: parent
            }
        }
    }

    NavigationScrollView {
        id: scroller
        anchors.fill: parent
        title: root.title
        titleThreshold: scrollModel.heroHeight
        ignoresTopSafeArea: true
        isScrollLocked: scrollModel.isHeroScrollEngaged
        onScrollOffsetChange: offset => scrollModel.handleScrollOffsetChange(offset)

        Loader {
            width: scroller.width
            height: scrollModel.heroHeight
            active: root.items.length > 0
            sourceComponent: root.hero
            onLoaded: item.context = Qt.binding(() => root.context)
        }
        Loader {
            width: scroller.width
            sourceComponent: root.content
            onLoaded: item.context = Qt.binding(() => root.context)
        }
    }
}
