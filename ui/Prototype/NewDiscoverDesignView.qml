import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A self-contained design of a discover page over the built-in sample content: the hero strip, the
// collections, the body's shelf and atmospheric sections and the utility section, on the atmospheric base
// with a faint diagonal tint. Laid out at no less than 900 × 760.
Item {
    id: view

    property var heroItems: NewDiscoverContent.heroItems
    property var collections: NewDiscoverContent.collections
    property var blocks: NewDiscoverContent.blocks
    property var utilitySection: NewDiscoverContent.utilitySection
    property alias contentY: scroll.contentY
    readonly property alias contentHeight: scroll.contentHeight

    implicitWidth: 900
    implicitHeight: 760

    Item {
        anchors.centerIn: parent
        width: Math.max(view.width, 900)
        height: Math.max(view.height, 760)

        Rectangle {
            anchors.fill: parent
            color: AtmosphereBase.color
        }
        NewDiscoverDiagonalGradient {
            anchors.fill: parent
            colors: [Qt.rgba(0.34, 0.34, 0.90, 0.24), Qt.rgba(0.12, 0.68, 0.64, 0.12), "transparent"]
        }

        // The sections in a lazy list: one below the visible area is built only when scrolled near.
        ListView {
            id: scroll
            objectName: "discoverSections"
            anchors.fill: parent
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            cacheBuffer: 0
            model: [{"kind": "hero"}, {"kind": "collections"}].concat(view.blocks.map(block => ({
                "kind": block.style, "section": block.section}))).concat([{"kind": "utility"}])
            delegate: Loader {
                required property var modelData
                required property int index
                objectName: modelData.kind
                width: ListView.view.width
                readonly property var section: modelData.section
                sourceComponent: modelData.kind === "hero" ? heroSection
                               : modelData.kind === "collections" ? collectionSection
                               : modelData.kind === "atmospheric" ? atmosphericSection
                               : modelData.kind === "shelf" ? shelfSection : utilitySection
            }
        }
    }

    Component {
        id: heroSection
        // The hero: its header and the featured strip, within the page margins.
        Item {
            objectName: "hero"
            height: hero.height + 22 + 30
            Column {
                id: hero
                x: 40
                y: 22
                width: parent.width - 80
                spacing: 14

                Item {
                    width: parent.width
                    height: heroTitles.height
                    Column {
                        id: heroTitles
                        anchors.left: parent.left
                        anchors.right: filters.left
                        spacing: 4
                        Text {
                            text: qsTr("Discover")
                            color: Core.Palette.label
                            font.pixelSize: 34
                            font.bold: true
                        }
                        Text {
                            id: heroSubtitle
                            objectName: "heroSubtitle"
                            width: parent.width
                            text: qsTr("Handpicked around your favorite styles, moods, and artists.")
                            color: Core.Palette.secondaryLabel
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                    }
                    // Stands on the baseline of the subtitle's last line.
                    NewDiscoverIconButton {
                        id: filters
                        objectName: "filters"
                        anchors.right: parent.right
                        anchors.bottom: heroTitles.bottom
                        anchors.bottomMargin: heroSubtitle.height / Math.max(1, heroSubtitle.lineCount)
                                              - heroSubtitle.baselineOffset
                        systemName: "slider.horizontal.3"
                    }
                }
                NewDiscoverWallpaperShelf {
                    width: parent.width
                    items: view.heroItems
                    cardWidth: 400
                    cardHeight: 250
                    sidePadding: 0
                    card: Component {
                        NewDiscoverFeaturedCard {
                            required property var modelData
                            item: modelData
                            width: 400
                            height: 250
                        }
                    }
                }
            }
        }
    }

    Component {
        id: collectionSection
        // The collections, across the page's width over their own tint.
        Item {
            objectName: "collections"
            height: collectionsColumn.height + 36
            NewDiscoverDiagonalGradient {
                anchors.fill: parent
                colors: [Qt.rgba(1, 1, 1, 0.035), Qt.rgba(0.34, 0.34, 0.90, 0.08), Qt.rgba(0, 0, 0, 0.30)]
            }
            Column {
                id: collectionsColumn
                width: parent.width
                spacing: 20
                NewDiscoverSectionHeader {
                    x: 40
                    width: parent.width - 80
                    topPadding: 34
                    title: "Collections For You"
                    subtitle: "Larger packs that combine your selected interests into one destination."
                    showsAction: true
                }
                NewDiscoverWallpaperShelf {
                    width: parent.width
                    items: view.collections
                    cardWidth: 190
                    cardHeight: 285
                    card: Component {
                        NewDiscoverCollectionCard {
                            required property var modelData
                            collection: modelData
                            width: 190
                            height: 285
                        }
                    }
                }
            }
        }
    }

    Component {
        id: utilitySection
        // The utility section: its header and the "Fresh Arrivals" row.
        Item {
            objectName: "utility"
            height: utilityColumn.height + 2 + 30 + 54
            Column {
                id: utilityColumn
                y: 30 + 2
                width: parent.width
                spacing: 20
                NewDiscoverSectionHeader {
                    x: 40
                    width: parent.width - 80
                    title: view.utilitySection.title
                    subtitle: view.utilitySection.subtitle
                }
                NewDiscoverSectionRow {
                    width: parent.width
                    title: "Fresh Arrivals"
                    items: view.utilitySection.wallpapers
                }
            }
        }
    }

    Component {
        id: atmosphericSection
        NewDiscoverAtmosphericSection {
            section: parent ? parent.section : null
        }
    }

    Component {
        id: shelfSection
        Item {
            readonly property var section: parent ? parent.section : null
            implicitHeight: shelfColumn.height + 34
            Column {
                id: shelfColumn
                width: parent.width
                spacing: 20
                NewDiscoverSectionHeader {
                    x: 40
                    width: parent.width - 80
                    topPadding: 34
                    title: section ? section.title : ""
                    subtitle: section ? section.subtitle : ""
                    showsAction: true
                }
                NewDiscoverWallpaperShelf {
                    width: parent.width
                    items: section ? section.wallpapers : []
                }
            }
        }
    }
}
