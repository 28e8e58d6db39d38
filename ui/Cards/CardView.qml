import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI

// The card tile: a rounded thumbnail that, hovered, shows a frosted band with the title, the hover preview
// and the hover action, and tilts, lifts, shines and casts a shadow (with a parallax; without one it
// only lifts and brightens its border). The badge sits in the top-leading corner. It tracks the pointer
// itself, or takes `hoverState` ({isHovered, location}) from its owner.
Item {
    id: card

    property string title
    property url thumbnail
    property real cornerRadius: 14
    property bool disabled: false
    property bool hasParallax: false
    property cardParallax parallax
    property var hoverState: undefined
    property bool tracksHover: true
    property bool keepsHoverLayersMounted: false
    property Component hoverPreview: null
    property Component hoverAction: null
    property Component badge: null

    readonly property bool isHovered: viewState.effectiveIsHovered
    readonly property alias effects: hover
    // Images decoded and springs at rest: what a screenshot waits for.
    readonly property bool settled: hover.settled && face.status !== Image.Loading

    // Hover layers that leave the tree fade out first, under the rule that moved the hover.
    readonly property bool hoverLayersLeaving: hover.hoverAmount !== 0

    // The card's own tracked location; undefined when the pointer left.
    signal hoverLocationChanged(var location)

    CardViewState {
        id: viewState
        disabled: card.disabled
        hoverState: card.hoverState
        tracksHover: card.tracksHover
        hasParallax: card.hasParallax
        hasThumbnail: face.ready
        keepsHoverLayersMounted: card.keepsHoverLayersMounted
        onHoverLocationReported: location => card.hoverLocationChanged(location)
        onHoverChanged: {
            if (VistrelPerformanceIsolation.isSwiftUIChangesDiagnosticsEnabled)
                VistrelPerformanceIsolation.logSwiftUIChanges("CardView title=" + card.title, ["hover"])
        }
    }

    CardHoverModel {
        id: hover
        hasParallax: card.hasParallax
        parallax: card.parallax
        isHovered: viewState.effectiveIsHovered
        hoverLocation: viewState.effectiveHoverLocation
        cardSize: viewState.measuresSize ? Qt.size(card.width, card.height) : Qt.size(0, 0)
        frameSize: Qt.size(card.width, card.height)
    }

    Loader {
        anchors.fill: parent
        active: viewState.showsTracker
        sourceComponent: CardHoverTracker {
            disabled: card.disabled
            onHoverChanged: hovered => viewState.trackerHoverChanged(hovered)
            onLocationChanged: location => viewState.trackerLocationChanged(location)
        }
    }

    Item {
        id: body
        anchors.fill: parent
        transform: Matrix4x4 { matrix: hover.transform }

        CardShadow {
            cornerRadius: card.cornerRadius
            blurRadius: hover.shadowRadius
            offsetY: hover.shadowYOffset
            colour: Qt.rgba(0, 0, 0, hover.shadowOpacity)
        }

        CardFace {
            id: face
            anchors.fill: parent
            source: card.thumbnail
            cornerRadius: card.cornerRadius
            darkensTop: card.disabled
            bandStart: height > 0 ? Math.max(0, (height - 80) / height) : 1
            bandEnd: 1
            bandStrength: hover.hoverAmount
            bandTint: 0.2
        }

        // Made only while the thumbnail loads: its mask's textures would outlive it hidden.
        Loader {
            objectName: "cardShimmer"
            anchors.fill: parent
            active: !face.ready
            sourceComponent: Shimmer {
                bandWidth: 0.75
                Rectangle {
                    anchors.fill: parent
                    radius: card.cornerRadius
                    color: CardColors.placeholder
                }
            }
        }

        Loader {
            id: preview
            anchors.fill: parent
            active: (viewState.hoverPreviewMounted || (face.ready && card.hoverLayersLeaving))
                    && card.hoverPreview !== null
            opacity: hover.hoverAmount
            sourceComponent: card.hoverPreview
            layer.enabled: active
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: preview.width
                    height: preview.height
                    radius: card.cornerRadius
                }
            }
        }

        Loader {
            anchors.fill: parent
            active: viewState.hoverLayersMounted || card.hoverLayersLeaving
            opacity: hover.hoverAmount
            sourceComponent: Item {
                Text {
                    objectName: "cardTitle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: CardColors.titleText
                    layer.enabled: card.hoverLayersLeaving
                    layer.effect: Core.TextShadow { color: Qt.rgba(0, 0, 0, 0.45) }
                }
                Loader {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                    // A leaving action takes no clicks.
                    enabled: viewState.actionAcceptsPointer && viewState.hoverLayersMounted
                    sourceComponent: card.hoverAction
                }
            }
        }

        Loader {
            x: 10 + hover.foregroundOffset.x
            y: 10 + hover.foregroundOffset.y
            sourceComponent: card.badge
        }

        Rectangle {
            anchors.fill: parent
            radius: card.cornerRadius
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, hover.borderOpacity)
            antialiasing: true
        }

        ShaderEffect {
            anchors.fill: parent
            visible: hover.showsSpecular
            property size size: Qt.size(width, height)
            property real cornerRadius: card.cornerRadius
            property point centre: hover.specularCentre
            property real radius: 0.6 * Math.max(width, height)
            property real opacity_: hover.specularOpacity
            fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/cardSpecular.frag.qsb"
        }
    }
}
