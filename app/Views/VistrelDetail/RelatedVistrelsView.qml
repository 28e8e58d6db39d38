import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.App
import Vistrel.UI
import Vistrel.Views

// The detail page's "Related Vistrels": a spinner while the model gathers, then its ranked cards in a
// masonry grid whose hovered card is promoted; a tap opens that vistrel in place of this page. With
// nothing found the section, heading included, is not there.
Column {
    id: section
    objectName: "relatedSection"

    property RelatedVistrelsViewModel viewModel
    readonly property bool shown: viewModel !== null && (!viewModel.hasFinishedLoading || viewModel.items.length > 0)

    visible: shown
    height: shown ? implicitHeight : 0
    spacing: 0

    Component.onCompleted: if (viewModel) viewModel.load()
    onViewModelChanged: if (viewModel) viewModel.load()

    Text {
        objectName: "relatedHeading"
        leftPadding: 30
        rightPadding: 30
        topPadding: 40
        bottomPadding: 16
        text: qsTr("Related Vistrels")
        font.pixelSize: 22
        font.bold: true
        color: Core.Palette.label
    }

    Item {
        objectName: "relatedLoading"
        visible: section.viewModel !== null && !section.viewModel.hasFinishedLoading
        width: section.width
        height: visible ? 360 : 0

        BusyIndicator {
            anchors.centerIn: parent
            width: 32
            height: 32
            running: parent.visible
        }
    }

    Item {
        visible: section.viewModel !== null && section.viewModel.hasFinishedLoading
        width: section.width
        height: visible ? grid.implicitHeight : 0

        PromotableCollectionLayout {
            id: grid
            objectName: "relatedGrid"
            x: 16
            width: parent.width - 32
            height: implicitHeight
            items: section.viewModel ? section.viewModel.items : []
            minItemWidth: 240
            spacing: 10
            layout: CollectionGridLayout.Masonry
            isEnabled: true
            diagnosticsName: "RelatedGrid"
            allowsHitTesting: false
            promotionId: item => item.vistrelId
            payload: item => item
            contextMenu: payload => menus.menuFor(payload.vistrelId)
            onTapped: payload => section.viewModel.openItem(payload.vistrelId)
            sourceContent: Component {
                VistrelCardView {
                    property var item
                    property int index
                    objectName: "relatedCard"
                    title: item ? item.title : ""
                    thumbnailId: item ? item.thumbnailId : ""
                    previewRecordID: item ? item.previewId : ""
                    vistrelId: item ? item.vistrelId : ""
                    tracksHover: false
                    keepsHoverLayersMounted: false
                    hoverState: ({ isHovered: false, location: undefined })
                }
            }
            promotedContent: Component {
                VistrelCardView {
                    id: promotedCard
                    required property var payload
                    required property rect frame
                    required property var hoverLocation
                    required property bool transformIsActive
                    objectName: "relatedPromotedCard"
                    previewPlayer: hoverClip
                    title: payload.title
                    thumbnailId: payload.thumbnailId
                    previewRecordID: payload.previewId
                    vistrelId: payload.vistrelId
                    tracksHover: false
                    keepsHoverLayersMounted: true
                    hoverState: ({ isHovered: transformIsActive, location: hoverLocation })

                    Component {
                        id: hoverClip
                        PreviewPlayer {
                            objectName: "relatedCardPreview"
                            recordID: promotedCard.previewRecordID
                            manager: section.viewModel ? section.viewModel.previewManager : null
                        }
                    }
                }
            }
        }

        VistrelPromotionContextMenu {
            id: menus
        }
    }

    Item {
        width: 1
        height: 74
    }
}
