import QtQuick
import Norvane.Core
import Vistrel.UI

// The atmosphere behind a hero page: the base colour, the hero media with its vignette (moving up with
// the scroll), the blurred artwork crossfading between pages under the tinted transition material, both
// fading in across the hero's bottom edge, and the boundary band on that edge. With "flatAtmosphere"
// only the base colour; with "noCompositing" nothing is flattened into a texture first; a leading inset
// is filled with the atmosphere's mirrored edge unless "noBackgroundExtension". Takes no pointer
// input.
Item {
    id: atmosphere

    property int itemCount: 0
    property real fractionalPage: 0
    property real scrollOffset: 0
    property real heroHeight: 470
    property real topInset: 0
    // The width at the leading edge that the page's content leaves to a sidebar: the atmosphere lies to
    // its right and fills it with a mirrored copy of its leading edge, unless "noBackgroundExtension".
    property real leadingInset: 0
    property atmosphericHeroScrollConfiguration configuration
    // The artwork URL of an item index.
    property var backgroundImage: index => ""
    property Component heroMedia: null
    // What the hero media's item gets as `context`.
    property var heroMediaContext: null
    readonly property color backgroundColor: configuration.backgroundColor.valid ? configuration.backgroundColor
                                                                                  : AtmosphereBase.color
    readonly property bool flat: VistrelPerformanceIsolation.isModeEnabled("flatAtmosphere")
    readonly property bool composited: !VistrelPerformanceIsolation.isModeEnabled("noCompositing")
    readonly property bool extended: !VistrelPerformanceIsolation.isModeEnabled("noBackgroundExtension")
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
        size: Qt.size(layers.width, atmosphere.height)
    }

    Rectangle {
        anchors.fill: parent
        color: atmosphere.backgroundColor
    }

    Item {
        id: layers
        x: Math.max(atmosphere.leadingInset, 0)
        width: parent.width - x
        height: parent.height
        visible: !atmosphere.flat

        Item {
            id: heroMedia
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
                objectName: "artworkTexture"
                anchors.fill: parent
                visible: false
                textureSize: overMedia.textureSize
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
                objectName: "materialTexture"
                anchors.fill: parent
                visible: false
                textureSize: overMedia.textureSize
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
                objectName: "bandTexture"
                anchors.fill: parent
                visible: false
                textureSize: overMedia.textureSize
                sourceItem: band
                hideSource: true
            }

            // The media's vignette and the composite over it, drawn once into one texture: while the media
            // plays, llvmpipe blends that one quad over it instead of three gradients and the composite's
            // quad. Over is associative, so the media shows through as it did under the two. On whole
            // pixels, its contents where they would have been drawn directly. Everything in it is blurred
            // or a gradient, so the texture is half the size and scaled up smoothly: the scroll redraws it
            // every frame, at a quarter of the pixels.
            Item {
                id: overMedia
                objectName: "atmosphereOverMedia"
                readonly property real mediaTop: heroMedia.y - atmosphereLayers.y
                readonly property real compositeTop: composite.visible ? composite.y : mediaTop
                readonly property real compositeBottom: composite.visible ? composite.y + composite.height
                                                                          : mediaTop
                readonly property real firstRow: Math.floor(heroMedia.visible ? Math.min(mediaTop, compositeTop)
                                                                         : compositeTop)
                readonly property real endRow: Math.ceil(heroMedia.visible
                                                         ? Math.max(mediaTop + heroMedia.height, compositeBottom)
                                                         : compositeBottom)
                y: firstRow
                width: parent.width
                height: endRow - firstRow
                visible: heroMedia.visible || composite.visible
                // The three textures the composite reads are drawn at the size it is drawn at.
                readonly property size textureSize: atmosphere.composited
                                                    ? Qt.size(Math.ceil(atmosphereLayers.width / 2),
                                                              Math.ceil(atmosphereLayers.height / 2))
                                                    : Qt.size(0, 0)
                layer.enabled: atmosphere.composited
                layer.textureSize: Qt.size(Math.ceil(width / 2), Math.ceil(height / 2))
                layer.smooth: true

                Item {
                    y: -overMedia.firstRow
                    width: atmosphereLayers.width
                    height: atmosphereLayers.height

                    AtmosphericHeroMediaVignetteView {
                        y: overMedia.mediaTop
                        width: heroMedia.width
                        height: heroMedia.height
                        visible: heroMedia.visible
                    }
                    AtmosphereComposite {
                        id: composite
                        objectName: "atmosphereComposite"
                        // Only over the rows a fade lets through: llvmpipe shades every covered pixel, clear
                        // or not.
                        y: shownTop * parent.height
                        width: parent.width
                        height: (shownBottom - shownTop) * parent.height
                        visible: height > 0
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

            BackgroundExtensionEffect {
                objectName: "atmosphereExtension"
                x: overMedia.x
                y: overMedia.y
                width: overMedia.width
                height: overMedia.height
                visible: atmosphere.extended && overMedia.visible
                source: overMedia
                leading: layers.x
            }
        }
    }
}
