import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views
import Vistrel.Media

// The Library page: the section switcher over the sortable grid of cards, the fixed 270-point inspector
// on the right, and Quick Look over a dimmed page.
Item {
    id: page

    property var route
    property var router
    property LibraryPageModel pageModel: LibraryPageModel {}
    readonly property string navigationTitle: pageModel.title

    objectName: "libraryView"

    // View ▸ Refresh.
    function refresh() { pageModel.gridModel.refresh() }

    Component.onCompleted: {
        pageModel.setWindow(Window.window)
        pageModel.appear()
    }
    Component.onDestruction: pageModel.disappear()
    Window.onWindowChanged: pageModel.setWindow(Window.window)

    // Quick Look open and still in a shown window, over a movie file.
    // A menu or another popup is drawn in the page's window, under any window of its own over the page.
    readonly property bool popupOpen: Overlay.overlay !== null && Overlay.overlay.visible
    readonly property bool quickLookStill: quickLookSpring.value === 1 && overlay.panelFrame.visible && page.visible
                                           && !popupOpen
                                           && overlay.model.previewFile.toString() !== "" && Window.window !== null
                                           && Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized
    // What lies under the panel, or its movie, changed: the panel's window is made again over new grabs.
    onWidthChanged: panelWindow.retake()
    onHeightChanged: panelWindow.retake()
    Connections {
        target: page.pageModel.quickLook
        function onItemChanged() { panelWindow.retake() }
    }

    // The page, and under Quick Look its dimming and the panel's shadow: while Quick Look shows, all of it
    // is drawn from one picture that is made again only when something in it changes, not for each frame
    // of the movie.
    Item {
        id: backdrop
        anchors.fill: parent

        Item {
            id: main
            anchors.left: parent.left
            anchors.right: inspectorPane.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            Row {
                id: sectionPicker
                objectName: "sectionPicker"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 10
                z: 1

                ButtonGroup { id: sections }

                Repeater {
                    model: page.pageModel.sectionSegments
                    delegate: Button {
                        required property int index
                        required property string modelData
                        objectName: "section:" + modelData
                        text: modelData
                        checkable: true
                        checked: page.pageModel.viewModel.selectedSectionIndex === index
                        ButtonGroup.group: sections
                        onClicked: page.pageModel.viewModel.selectedSectionIndex = index
                    }
                }
            }

            UnifiedGridView {
                id: grid
                anchors.fill: parent
                anchors.topMargin: sectionPicker.height + 10
                gridModel: page.pageModel.gridModel
                title: page.pageModel.title
                emptyStateIcon: page.pageModel.emptyStateIcon
                emptyStateTitle: page.pageModel.emptyStateTitle
                emptyStateMessage: page.pageModel.emptyStateMessage
                emptyStateActionTitle: qsTr("Browse Vistrels")
                emptyStateAction: () => page.pageModel.openBrowse()
                delegate: LibraryItemViewWrapper {}
                onItemTapped: row => page.pageModel.tapGridRow(row)
                cellContext: page.pageModel
            }
        }

        Rectangle {
            id: inspectorPane
            objectName: "inspectorPane"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 270
            color: Core.Palette.isDark ? "#1e1e20" : "#f4f4f6"

            Rectangle { width: 1; height: parent.height; color: Core.Palette.subtleFill }

            LibraryInspectorView {
                anchors.fill: parent
                model: page.pageModel.inspector
                cloudPreviewPlayer: page.pageModel.cloudPreviewPlayer
                downloadButton: page.pageModel.downloadButton
                downloadServices: page.pageModel.downloadServices
                favoriteButton: page.pageModel.favoriteButton
                profileManager: page.pageModel.profileManager
                covered: page.pageModel.quickLookState.isOpen
            }
        }

        Item {
            id: quickLookUnder
            anchors.fill: parent
            z: 10
            visible: opacity > 0
            opacity: quickLookSpring.value

            Rectangle {
                objectName: "quickLookDimming"
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.55)
                TapHandler { onTapped: page.pageModel.closeQuickLook() }
            }

            // The panel's shadow, in the overlay's frame and scale.
            Item {
                anchors.fill: parent
                scale: overlay.scale

                Item {
                    x: overlay.panelFrame.x
                    y: overlay.panelFrame.y
                    width: overlay.panelFrame.width
                    height: overlay.panelFrame.height
                    visible: overlay.panelFrame.visible

                    CardShadow {
                        cornerRadius: overlay.cornerRadius
                        blurRadius: 60
                        offsetY: 30
                        colour: Qt.rgba(0, 0, 0, 0.5)
                    }
                }
            }
        }
    }

    ShaderEffectSource {
        id: backdropPicture
        objectName: "quickLookBackdrop"
        anchors.fill: parent
        visible: quickLookUnder.visible && !backdropFrame.visible
        sourceItem: backdrop
        hideSource: quickLookUnder.visible
        // Shown texel for pixel over what it was made from: nearest sampling gives the same pixels as
        // linear, and the software renderer fetches one texel a pixel instead of four.
        smooth: false
    }

    // Once Quick Look stands still over its movie, the picture is drawn only around the panel's middle,
    // which the movie covers: the software renderer then does not even depth-test the pixels under it.
    Item {
        id: backdropFrame
        objectName: "quickLookBackdropFrame"
        readonly property real inset: overlay.cornerRadius
        readonly property int holeLeft: Math.ceil(overlay.panelFrame.x + inset)
        readonly property int holeTop: Math.ceil(overlay.panelFrame.y + inset)
        readonly property int holeRight: Math.floor(overlay.panelFrame.x + overlay.panelFrame.width - inset)
        readonly property int holeBottom: Math.floor(overlay.panelFrame.y + overlay.panelFrame.height - inset)
        anchors.fill: parent
        visible: quickLookSpring.value === 1 && (overlay.showsMovie || panelWindow.shown) && overlay.panelFrame.visible
                 && holeRight > holeLeft && holeBottom > holeTop

        component Part: Item {
            clip: true
            ShaderEffect {
                x: -parent.x
                y: -parent.y
                width: page.width
                height: page.height
                property variant source: backdropPicture
            }
        }
        Part { width: page.width; height: backdropFrame.holeTop }
        Part { y: backdropFrame.holeBottom; width: page.width; height: page.height - backdropFrame.holeBottom }
        Part { y: backdropFrame.holeTop; width: backdropFrame.holeLeft; height: backdropFrame.holeBottom - backdropFrame.holeTop }
        Part {
            x: backdropFrame.holeRight
            y: backdropFrame.holeTop
            width: page.width - backdropFrame.holeRight
            height: backdropFrame.holeBottom - backdropFrame.holeTop
        }
    }

    Item {
        id: quickLookLayer
        objectName: "quickLookLayer"
        anchors.fill: parent
        z: 10
        visible: opacity > 0
        opacity: quickLookSpring.value

        Core.DampedSpring {
            id: quickLookSpring
            response: 0.4
            dampingFraction: 0.85
            target: page.pageModel.quickLookState.isOpen ? 1 : 0
        }

        LibraryQuickLookOverlay {
            id: overlay
            anchors.fill: parent
            scale: 0.9 + 0.1 * quickLookSpring.value
            model: page.pageModel.quickLook
            cloudPreviewPlayer: page.pageModel.cloudPreviewPlayer
            drawn: !panelWindow.movieShown
            onDismissed: page.pageModel.closeQuickLook()
        }
    }

    // Once Quick Look stands still over a playing movie, its panel is drawn in a window of its own over
    // the page, which then stays still: each frame of the movie redraws only that window.
    MovieChildWindow {
        id: panelWindow
        frame: overlay.panelFrame
        backdrop: backdrop
        // Once the page's panel shows its playing movie, and while the window holds it.
        active: page.quickLookStill && (shown || overlay.showsMovie && overlay.playback !== null
                                        && overlay.playback.isPlaying)
        content: Component {
            Item {
                id: panelWindowContent
                // The panel covers its window but for its rounded corners and the part of a pixel it may
                // leave at each edge: only there is the page's picture drawn under it.
                readonly property int corner: Math.ceil(overlay.cornerRadius) + 1
                component BackdropPart: Item {
                    clip: true
                    Image {
                        x: panelWindow.frameRect.x - overlay.panelFrame.x - parent.x
                        y: panelWindow.frameRect.y - overlay.panelFrame.y - parent.y
                        width: backdrop.width
                        height: backdrop.height
                        smooth: false
                        source: panelWindow.backdropShot
                    }
                }
                readonly property int farCorner: width - corner
                readonly property int lowCorner: height - corner
                BackdropPart { width: panelWindowContent.corner; height: panelWindowContent.corner }
                BackdropPart { x: panelWindowContent.farCorner; width: panelWindowContent.corner; height: panelWindowContent.corner }
                BackdropPart { y: panelWindowContent.lowCorner; width: panelWindowContent.corner; height: panelWindowContent.corner }
                BackdropPart {
                    x: panelWindowContent.farCorner
                    y: panelWindowContent.lowCorner
                    width: panelWindowContent.corner
                    height: panelWindowContent.corner
                }
                BackdropPart { x: panelWindowContent.corner; width: panelWindowContent.farCorner - x; height: 1 }
                BackdropPart { x: panelWindowContent.corner; y: parent.height - 1; width: panelWindowContent.farCorner - x; height: 1 }
                BackdropPart { y: panelWindowContent.corner; width: 1; height: panelWindowContent.lowCorner - y }
                BackdropPart { x: parent.width - 1; y: panelWindowContent.corner; width: 1; height: panelWindowContent.lowCorner - y }
                LibraryQuickLookPanel {
                    x: panelWindow.frameRect.x
                    y: panelWindow.frameRect.y
                    width: panelWindow.frameRect.width
                    height: panelWindow.frameRect.height
                    model: page.pageModel.quickLook
                    cornerRadius: overlay.cornerRadius
                    sharedPlayback: overlay.playback
                    takesMovie: panelWindow.shown
                    onDismissed: page.pageModel.closeQuickLook()
                }
                Image {
                    x: panelWindow.frameRect.x
                    y: panelWindow.frameRect.y
                    width: panelWindow.frameRect.width
                    height: panelWindow.frameRect.height
                    visible: !panelWindow.movieShown
                    smooth: false
                    source: panelWindow.frameShot
                }
            }
        }
    }
}
