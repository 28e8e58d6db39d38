import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// One Discover shelf: its title row with "Show All" when the section has a listing, and a horizontal row
// of cards that snaps to cards, remembers its leading card (DiscoverShelfState), moves on the page's
// navigation commands and reports its frame to the chevrons.
Item {
    id: shelf

    property var section: ({ id: "", title: "", items: [] })
    // The route of the shelf's full listing, undefined when it has none (an empty one still shows "Show All").
    property var detailRoute
    property bool isLargeStyle: false
    property bool hasTintedBackground: false
    property var navigationCommand
    property string restoredScrollID
    property real spacing: 12
    property real horizontalContentPadding: 30
    property DiscoverShelfControlsState controlsState
    // The item whose coordinates the chevrons use.
    property Item host: null
    // The page's rules, for the cards' promotion ids.
    property DiscoverPageState pageState
    readonly property alias shelfState: shelfState
    readonly property alias row: row
    readonly property bool plain: VistrelPerformanceIsolation.isModeEnabled("plainShelves")

    signal scrolledItemChange(string vistrelId)
    signal showAll()

    implicitHeight: 6 + header.height + 12 + row.height + 16

    // Without the chevrons no shelf reports itself, so no card is kept from promotion either.
    readonly property bool reportsControls: !VistrelPerformanceIsolation.isModeEnabled("noDiscoverShelfControlsPreference")

    function reportFrame() {
        if (!controlsState || !host || !reportsControls)
            return
        const origin = row.mapToItem(host, 0, 0)
        controlsState.reportShelf(section.id, Qt.rect(origin.x, origin.y, row.width, row.height), false,
                                  shelfState.canNavigateLeft, shelfState.canNavigateRight)
    }
    function recordBodyPass(changed) {
        if (pageState && pageState.tracesBodyPasses)
            pageState.recordBodyPass(DiscoverPageState.BodyPass.Section, "DiscoverSectionView " + section.id, changed)
    }
    // The row's position that puts card `index` after the leading margin, within the row's bounds.
    function leadingOffset(index) {
        return Math.max(-row.leftMargin, Math.min(index * (shelfState.cardWidth + shelf.spacing) - row.leftMargin,
                                                  row.contentWidth + row.rightMargin - row.width))
    }
    function reportScroll() {
        const inset = row.leftMargin
        shelfState.reportScrollGeometry(row.contentX + inset, row.contentX + inset + row.width,
                                        row.contentWidth + row.leftMargin + row.rightMargin)
    }

    DiscoverShelfState {
        id: shelfState
        sectionID: shelf.section.id
        itemIDs: shelf.section.items.map(item => item.vistrelId)
        isLargeStyle: shelf.isLargeStyle
        spacing: shelf.spacing
        horizontalContentPadding: shelf.horizontalContentPadding
        onScrolledItemChange: id => shelf.scrolledItemChange(id)
        onCanNavigateLeftChanged: shelf.reportFrame()
        onCanNavigateRightChanged: shelf.reportFrame()
        onScrollRequested: (index, animated) => {
            if (animated) {
                scroll.to = shelf.leadingOffset(index)
                scroll.restart()
            } else {
                // Lays the row out around the card, which then stands after the leading margin, as
                // a command leaves it.
                row.positionViewAtIndex(index, ListView.Beginning)
                row.contentX = shelf.leadingOffset(index)
            }
        }
    }

    onNavigationCommandChanged: {
        recordBodyPass(["navigationCommand"])
        if (navigationCommand)
            shelfState.handleNavigationCommand(navigationCommand)
    }
    onSectionChanged: recordBodyPass(["section"])
    onIsLargeStyleChanged: recordBodyPass(["isLargeStyle"])
    onHasTintedBackgroundChanged: recordBodyPass(["hasTintedBackground"])
    onYChanged: reportFrame()
    onWidthChanged: reportFrame()
    Component.onDestruction: if (controlsState) controlsState.removeShelf(section.id)

    // The control background at 0.3, added to what lies behind (plus-lighter).
    ShaderEffect {
        objectName: "sectionBackground"
        anchors.fill: parent
        visible: shelf.hasTintedBackground && !VistrelPerformanceIsolation.isModeEnabled("noSectionBackground")
        readonly property color colour: Core.Palette.isDark ? Qt.rgba(0x1e / 255, 0x1e / 255, 0x1e / 255, 0.3)
                                                             : Qt.rgba(1, 1, 1, 0.3)
        fragmentShader: "qrc:/qt/qml/Vistrel/Views/shaders/plusLighter.frag.qsb"
    }

    Item {
        id: header
        x: shelf.horizontalContentPadding
        y: 6
        width: shelf.width - 2 * shelf.horizontalContentPadding
        height: 36

        Text {
            objectName: "sectionTitle"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            text: shelf.section.title
            textFormat: Text.PlainText
            font.pixelSize: 17
            font.bold: true
            color: palette.windowText
        }

        AbstractButton {
            objectName: "showAll"
            visible: shelf.detailRoute !== undefined && shelf.detailRoute !== null
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            implicitWidth: showAllRow.implicitWidth
            implicitHeight: showAllRow.implicitHeight
            onClicked: shelf.showAll()

            Row {
                id: showAllRow
                spacing: 8
                Text {
                    text: qsTr("Show All")
                    font.pixelSize: 14
                    color: palette.placeholderText
                }
                SymbolImage {
                    objectName: "showAllChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    pointSize: 14
                    width: 14
                    height: 14
                    color: palette.placeholderText
                }
            }
        }
    }

    ListView {
        id: row
        objectName: "shelfRow"
        y: header.y + header.height + 12
        width: shelf.width
        height: shelfState.cardHeight
        orientation: ListView.Horizontal
        leftMargin: shelf.horizontalContentPadding
        rightMargin: shelf.horizontalContentPadding
        spacing: shelf.spacing
        // Snapping comes to rest with a card at the start of the highlight range, not at the view's
        // edge: the range starts at the leading margin, so a dragged row lines up with its title.
        snapMode: ListView.SnapToItem
        preferredHighlightBegin: shelf.horizontalContentPadding
        preferredHighlightEnd: shelf.horizontalContentPadding + shelfState.cardWidth
        boundsBehavior: Flickable.StopAtBounds
        clip: false
        cacheBuffer: VistrelPerformanceIsolation.isModeEnabled("nonLazyDiscoverShelves") ? 100000 : 320
        model: shelf.section.items
        CardScrollActivity.reportsActivity: true

        onWidthChanged: shelfState.updateContainerWidth(width)
        onContentXChanged: shelf.reportScroll()
        onContentWidthChanged: shelf.reportScroll()
        // One handler sets and restores the remembered card: the order of two would be the engine's.
        Component.onCompleted: {
            shelf.recordBodyPass([])
            shelfState.setInitialScrollID(shelf.restoredScrollID)
            shelfState.updateContainerWidth(width)
            shelfState.restoreInitialScroll()
            shelf.reportScroll()
            shelf.reportFrame()
        }

        NumberAnimation {
            id: scroll
            target: row
            property: "contentX"
            duration: 400
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Animations.easeInOutBezier
        }

        delegate: Item {
            id: cell
            required property var modelData
            width: shelfState.cardWidth
            height: shelfState.cardHeight

            function recordBodyPass(changed) {
                if (shelf.pageState && shelf.pageState.tracesBodyPasses)
                    shelf.pageState.recordBodyPass(DiscoverPageState.BodyPass.ShelfCell, "DiscoverShelfCardCell", changed)
            }
            Component.onCompleted: recordBodyPass([])
            onModelDataChanged: recordBodyPass(["content"])

            Loader {
                anchors.fill: parent
                sourceComponent: shelf.plain ? placeholder : card
            }

            Component {
                id: card
                CardView {
                    objectName: "shelfCard"
                    title: cell.modelData.title
                    thumbnail: cell.modelData.thumbnailId !== "" ? "image://vistrelthumb/" + cell.modelData.thumbnailId : ""
                    tracksHover: false
                    opacity: CardPromotion.isHidden ? 0 : 1
                    CardPromotion.id: shelf.pageState.promotionID(shelf.section.id, cell.modelData.vistrelId)
                    CardPromotion.payload: ({ itemID: cell.modelData.vistrelId, sectionID: shelf.section.id })
                }
            }
            Component {
                id: placeholder
                DiscoverShelfPlaceholder {
                    objectName: "shelfPlaceholder"
                    title: cell.modelData.title
                    CardPromotion.id: shelf.pageState.promotionID(shelf.section.id, cell.modelData.vistrelId)
                    CardPromotion.payload: ({ itemID: cell.modelData.vistrelId, sectionID: shelf.section.id })
                }
            }
        }
    }
}
