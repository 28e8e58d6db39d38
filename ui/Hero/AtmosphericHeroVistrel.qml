import QtQuick
import Norvane.Core
import Vistrel.UI

// The atmosphere behind a hero page: the base colour, the hero media with its vignette (moving up with
// the scroll), the blurred artwork crossfading between pages under the tinted transition material, both
// fading in across the hero's bottom edge, and the boundary band on that edge. With "flatAtmosphere"
// only the base colour. Takes no pointer input.
Item {
    id: atmosphere

    property int itemCount: 0
    property real fractionalPage: 0
    property real scrollOffset: 0
    property real heroHeight: 470
    property real topInset: 0
    property atmosphericHeroScrollConfiguration configuration
    // The artwork URL of an item index.
    property var backgroundImage: index => ""
    property Component heroMedia: null
    // What the hero media's item gets as `context`.
    property var heroMediaContext: null
    readonly property color backgroundColor: configuration.backgroundColor.valid ? configuration.backgroundColor
                                                                                  : AtmosphereBase.color
    readonly property bool flat: VistrelPerformanceIsolation.isModeEnabled("flatAtmosphere")
    readonly property alias backgroundModel: background

    enabled: false

    AtmosphericHeroBackgroundModel {
        id: background
        configuration: atmosphere.configuration
        itemCount: atmosphere.itemCount
        fractionalPage: atmosphere.fractionalPage
        scrollOffset: atmosphere.scrollOffset
        heroHeight: atmosphere.heroHeight
        topInset: atmosphere.topInset
        size: Qt.size(atmosphere.width, atmosphere.height)
    }

    Rectangle {
        anchors.fill: parent
        color: atmosphere.backgroundColor
    }

    Item {
        id: layers
        anchors.fill: parent
        visible: !atmosphere.flat

        Item {
            objectName: "heroMedia"
            visible: atmosphere.itemCount > 0
            width: parent.width
            height: atmosphere.heroHeight
            y: atmosphere.configuration.heroMediaVerticalOffset - atmosphere.scrollOffset
            Loader {
                anchors.fill: parent
                active: atmosphere.itemCount > 0 && !atmosphere.flat
                sourceComponent: atmosphere.heroMedia
                onLoaded: item.context = Qt.binding(() => atmosphere.heroMediaContext)
            }
            AtmosphericHeroMediaVignetteView {
                anchors.fill: parent
            }
        }

        // The artwork and the two materials are drawn only into textures, which the composite shows: an
        // effect does not draw an item that is hidden itself. None of them moves while the page scrolls.
        Item {
            id: atmosphereLayers
            y: -atmosphere.topInset
            width: parent.width
            height: background.containerHeight

            AtmosphericBlurredImage {
                id: artwork
                objectName: "atmosphereArtwork"
                anchors.fill: parent
                lowerImage: background.lowerIndex >= 0 ? atmosphere.backgroundImage(background.lowerIndex) : ""
                lowerOpacity: background.lowerOpacity
                upperImage: background.upperIndex >= 0 ? atmosphere.backgroundImage(background.upperIndex) : ""
                upperOpacity: background.upperOpacity
                minimumHeight: atmosphere.heroHeight + atmosphere.configuration.atmosphericMinimumExtraHeight
                verticalOffset: atmosphere.configuration.atmosphericImageVerticalOffset
                blurRadius: atmosphere.configuration.atmosphericImageBlurRadius
                saturation: atmosphere.configuration.atmosphericImageSaturation
            }
            ShaderEffectSource {
                id: artworkTexture
                anchors.fill: parent
                visible: false
                sourceItem: artwork
                hideSource: true
            }

            VisualEffectView {
                id: material
                anchors.fill: parent
                material: atmosphere.configuration.transitionMaterial
                blendingMode: atmosphere.configuration.transitionMaterialBlendingMode
                materialState: 1
                backdrop: artwork
            }
            ShaderEffectSource {
                id: materialTexture
                anchors.fill: parent
                visible: false
                sourceItem: material
                hideSource: true
            }

            Item {
                id: band
                anchors.fill: parent

                VisualEffectView {
                    anchors.fill: parent
                    material: atmosphere.configuration.transitionMaterial
                    blendingMode: atmosphere.configuration.transitionMaterialBlendingMode
                    materialState: 1
                    backdrop: artwork
                }
                Rectangle {
                    anchors.fill: parent
                    color: Qt.rgba(0, 0, 0, atmosphere.configuration.boundaryMaterialTintOpacity)
                }
            }
            ShaderEffectSource {
                id: bandTexture
                anchors.fill: parent
                visible: false
                sourceItem: band
                hideSource: true
            }

            AtmosphereComposite {
                objectName: "atmosphereComposite"
                // Only over the rows a fade lets through: llvmpipe shades every covered pixel, clear or not.
                y: shownTop * parent.height
                width: parent.width
                height: (shownBottom - shownTop) * parent.height
                visible: height > 0
                // Its result changes only with the fades, while the hero media under it plays: drawn once
                // into a texture and shown from there, one read a pixel per frame instead of three.
                layer.enabled: true
                shownTop: background.shownTop
                shownBottom: background.shownBottom
                artwork: artworkTexture
                material: materialTexture
                band: bandTexture
                artworkFadeValues: background.artworkFade
                materialFadeValues: background.materialFade
                bandFadeValues: background.bandFade
                tintColor: atmosphere.backgroundColor
                tintOpacity: background.tintOpacity
                materialOpacity: atmosphere.configuration.transitionMaterialOpacity
            }
        }
    }
}
