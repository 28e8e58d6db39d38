import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The Browse page: the catalog as a promotable masonry grid over the page model's data source, with
// the search field and the filter button in the toolbar.
Item {
    id: page

    property var route
    property var router: null
    property BrowseEnvironment environment: null
    // The first state the route gives the page (BrowsePageModel.properties), read once.
    property var searchQuery: undefined
    property string sectionQuery
    property bool persistsFilters: false
    property var selectedCategories: []
    property var selectedResolutions: []
    property var selectedFormats: []
    property var selectedColors: []
    property var selectedMotionLevels: []
    property string sortOption
    readonly property string navigationTitle: pageModel.navigationTitle
    readonly property alias pageModel: pageModel
    readonly property alias grid: grid
    readonly property Component toolbarItems: toolbarRow

    component DotEase: NumberAnimation {
        duration: 200
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    BrowsePageModel {
        id: pageModel
        environment: page.environment
        initialState: ({
            searchQuery: page.searchQuery,
            sectionQuery: page.sectionQuery,
            persistsFilters: page.persistsFilters,
            selectedCategories: page.selectedCategories,
            selectedResolutions: page.selectedResolutions,
            selectedFormats: page.selectedFormats,
            selectedColors: page.selectedColors,
            selectedMotionLevels: page.selectedMotionLevels,
            sortOption: page.sortOption
        })
    }

    BrowserSearchModel {
        id: searchModel
        environment: page.environment
        isInSearchResults: pageModel.isInSearchResults
        handlesSearch: true
        text: pageModel.initialSearchText
        onSearchRequested: query => pageModel.search(query)
    }

    PromotablePaginatedCollectionGrid {
        id: grid
        objectName: "browseGrid"
        anchors.fill: parent
        source: pageModel.dataSource
        minItemWidth: 240
        spacing: 10
        pageSize: 60
        showLoadingIndicator: false
        layout: CollectionGridLayout.Masonry
        emptyStateIcon: pageModel.emptyStateIcon
        emptyStateTitle: pageModel.emptyStateTitle
        emptyStateMessage: pageModel.emptyStateMessage
        horizontalContentPadding: 10
        bottomContentPadding: 64
        isEnabled: true
        diagnosticsName: "BrowseGrid"
        allowsHitTesting: false
        payload: index => pageModel.card(index)
        promotionId: index => pageModel.card(index).id
        onTapped: payload => pageModel.openRecord(payload.id)
        contextMenu: payload => cardMenus.menuFor(payload.id)
        sourceContent: Component {
            CardView {
                property int index
                readonly property var card: pageModel.card(index)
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
                hoverPreview: payload.previewId && page.environment && page.environment.previewPlayer.toString() !== ""
                              ? hoverClip : null

                // The shell's preview view, given its manager before the record it loads.
                Component {
                    id: hoverClip
                    Loader {
                        objectName: "cardPreview"
                        source: page.environment.previewPlayer
                        onLoaded: {
                            item.manager = page.environment.previewManager
                            item.recordID = Qt.binding(() => payload ? payload.previewId : "")
                        }
                    }
                }
            }
        }
    }

    VistrelPromotionContextMenu {
        id: cardMenus
    }

    BusyIndicator {
        objectName: "firstPageIndicator"
        anchors.centerIn: parent
        width: 48
        height: 48
        visible: pageModel.loadingOverlay === BrowsePageModel.Centered
        running: visible
    }

    Item {
        objectName: "loadingPill"
        visible: pageModel.loadingOverlay === BrowsePageModel.Pill
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 100 }
        width: 52
        height: 52

        Core.OuterShadow {
            anchors.fill: parent
            cornerRadius: 12
            color: Qt.rgba(0, 0, 0, 0.1)
            radius: 8
            offsetY: 4
        }

        // The thinner of the toolkit's two unnamed materials: the cards show through it, blurred. Made
        // each time the pill shows, where it stands then: the material reads its place in the grid once.
        Loader {
            anchors.fill: parent
            active: parent.visible
            sourceComponent: Core.VisualEffectView {
                objectName: "loadingPillMaterial"
                material: 26
                materialState: 1
                cornerRadius: 12
                backdrop: grid
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            running: parent.visible
        }
    }

    Component {
        id: toolbarRow

        Row {
            spacing: 8

            BrowserSearchField {
                anchors.verticalCenter: parent.verticalCenter
                search: searchModel
            }

            Button {
                id: filterButton
                objectName: "filterButton"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: filterPopup.opened ? filterPopup.close() : filterPopup.open()
                // Bordered, in the colours of either appearance rather than the toolkit style's own.
                background: Rectangle {
                    objectName: "filterButtonBezel"
                    implicitHeight: 28
                    radius: 6
                    color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, filterButton.down ? 0.26 : 0.16)
                                               : (filterButton.down ? "#e4e4e4" : "#ffffff")
                    border.width: 0.5
                    border.color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.16)
                }
                contentItem: Row {
                    spacing: 6
                    clip: true

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "line.3.horizontal.decrease.circle"
                        pointSize: 13
                        color: Core.Palette.label
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        rightPadding: 4

                        Text {
                            objectName: "sortLabel"
                            text: pageModel.sortTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: Core.Palette.label
                        }

                        Row {
                            spacing: 2

                            // A new summary cross-fades with the old one while its width eases to the new.
                            Item {
                                id: summary
                                anchors.verticalCenter: parent.verticalCenter
                                implicitWidth: summaryLabel.implicitWidth
                                implicitHeight: summaryLabel.implicitHeight
                                property string shown
                                Behavior on implicitWidth {
                                    enabled: pageModel.summaryAnimates
                                    DotEase {}
                                }

                                Text {
                                    id: summaryLeaving
                                    objectName: "summaryLeaving"
                                    opacity: 0
                                    textFormat: Text.PlainText
                                    font.pixelSize: 10
                                    color: Core.Palette.secondaryLabel
                                }
                                Text {
                                    id: summaryLabel
                                    objectName: "summaryLabel"
                                    text: pageModel.summaryLine
                                    textFormat: Text.PlainText
                                    font.pixelSize: 10
                                    color: Core.Palette.secondaryLabel
                                    onTextChanged: {
                                        if (pageModel.summaryAnimates) {
                                            summaryLeaving.text = summary.shown
                                            summaryFade.restart()
                                        }
                                        summary.shown = text
                                    }
                                }
                                ParallelAnimation {
                                    id: summaryFade
                                    DotEase { target: summaryLabel; property: "opacity"; from: 0; to: 1 }
                                    DotEase { target: summaryLeaving; property: "opacity"; from: 1; to: 0 }
                                }
                            }

                            // A colour added grows in and one removed shrinks away while the others stay.
                            Row {
                                id: dots
                                objectName: "colorDots"
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2

                                // The chosen colours in raw-value order; one that goes stays until it has shrunk.
                                function sync() {
                                    const wanted = pageModel.colorDots
                                    const raws = wanted.map(dot => dot.raw)
                                    for (let i = 0; i < dotModel.count; ++i) {
                                        if (raws.indexOf(dotModel.get(i).raw) < 0)
                                            dotModel.setProperty(i, "leaving", true)
                                    }
                                    for (const dot of wanted) {
                                        let at = 0
                                        while (at < dotModel.count && dotModel.get(at).raw < dot.raw)
                                            ++at
                                        if (at < dotModel.count && dotModel.get(at).raw === dot.raw)
                                            dotModel.setProperty(at, "leaving", false)
                                        else
                                            dotModel.insert(at, { raw: dot.raw, dotColor: String(dot.color), leaving: false })
                                    }
                                }
                                Component.onCompleted: sync()
                                Connections {
                                    target: pageModel
                                    function onTextsChanged() { dots.sync() }
                                }

                                Repeater {
                                    model: ListModel {
                                        id: dotModel
                                    }
                                    delegate: Rectangle {
                                        id: dot
                                        required property int index
                                        required property string raw
                                        required property color dotColor
                                        required property bool leaving
                                        objectName: "dot " + raw
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: dotColor
                                        border.width: 0.5
                                        border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g,
                                                              Core.Palette.label.b, 0.2)
                                        property bool grown: false
                                        readonly property bool shown: grown && !leaving
                                        scale: shown ? 1 : 0.00001
                                        opacity: shown ? 1 : 0
                                        Behavior on scale {
                                            DotEase {
                                                onRunningChanged: if (!running && dot.leaving) dotModel.remove(dot.index)
                                            }
                                        }
                                        Behavior on opacity {
                                            DotEase {}
                                        }
                                        Component.onCompleted: grown = true
                                    }
                                }
                            }
                        }
                    }
                }

                Popup {
                    id: filterPopup
                    objectName: "filterPopover"
                    y: filterButton.height + 6
                    x: filterButton.width - width
                    padding: 0
                    background: Rectangle {
                        objectName: "filterPopoverBackground"
                        radius: 10
                        color: Core.Palette.isDark ? "#2a2a2a" : "#fbfbfb"
                        border.width: 0.5
                        border.color: CardColors.separator
                    }
                    contentItem: FilterPopoverView {
                        model: pageModel
                    }
                }
            }
        }
    }
}
