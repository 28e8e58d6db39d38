import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The atmosphere's artwork: up to two images (the lower page's and, in a page transition, the upper's on
// top), each drawn at its render size centred across and pinned to the top (or, with `centresVertically`,
// centred down too), at its opacity; blurred and
// saturated as one group on a texture a quarter of the size and shown from there scaled up, redone only
// when an image, an opacity, the size or a filter value changes. Items given as children are drawn, at that
// quarter size, with the images, as other artwork to blur.
Item {
    id: atmosphereImage

    property url lowerImage
    property real lowerOpacity: 0
    property url upperImage
    property real upperOpacity: 0
    property real minimumHeight: 0
    property real verticalOffset: 0
    property real blurRadius: 0
    property real saturation: 1
    property bool centresVertically: false
    readonly property real reduction: 4
    default property alias artworkItems: artwork.data

    Item {
        id: artwork
        width: atmosphereImage.width / atmosphereImage.reduction
        height: atmosphereImage.height / atmosphereImage.reduction

        Repeater {
            model: [
                { source: atmosphereImage.lowerImage, opacity: atmosphereImage.lowerOpacity },
                { source: atmosphereImage.upperImage, opacity: atmosphereImage.upperOpacity }
            ]
            Image {
                readonly property size drawn: ImageFill.coverSize(
                    Qt.size(implicitWidth, implicitHeight), Qt.size(atmosphereImage.width, atmosphereImage.height), atmosphereImage.minimumHeight)
                visible: status === Image.Ready
                source: modelData.source
                opacity: modelData.opacity
                asynchronous: true
                sourceSize: Qt.size(320, 200)
                width: drawn.width / atmosphereImage.reduction
                height: drawn.height / atmosphereImage.reduction
                x: (artwork.width - width) / 2
                y: atmosphereImage.centresVertically ? (artwork.height - height) / 2
                                                      : atmosphereImage.verticalOffset / atmosphereImage.reduction
            }
        }
    }

    // Drawn only into this texture: an effect does not draw an item that is hidden itself.
    ShaderEffectSource {
        id: artworkTexture
        width: artwork.width
        height: artwork.height
        visible: false
        sourceItem: artwork
        hideSource: true
    }

    // Blurred across into one texture, then down and saturated into the next; both are redrawn only when
    // the artwork, the radius or the saturation changes.
    Core.GaussianBlurPass {
        id: across
        width: artwork.width
        height: artwork.height
        visible: false
        source: artworkTexture
        radius: Math.min(atmosphereImage.blurRadius / atmosphereImage.reduction * 2, 32)
        deviation: Math.max(atmosphereImage.blurRadius / atmosphereImage.reduction, 0.1)
    }
    Core.GaussianBlurPass {
        id: blurred
        width: artwork.width
        height: artwork.height
        visible: false
        vertical: true
        source: ShaderEffectSource { sourceItem: across; hideSource: true }
        radius: across.radius
        deviation: across.deviation
        saturation: atmosphereImage.saturation
    }

    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: blurred
        hideSource: true
        smooth: true
    }
}
