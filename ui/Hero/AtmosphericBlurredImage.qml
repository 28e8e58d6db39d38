import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// The atmosphere's artwork: up to two images (the lower page's and, in a page transition, the upper's on
// top), each drawn at its render size pinned to the top and centred, at its opacity; blurred and
// saturated as one group on a texture a quarter of the size, redone only when an image, an opacity, the
// size or a filter value changes.
Item {
    id: layer

    property url lowerImage
    property real lowerOpacity: 0
    property url upperImage
    property real upperOpacity: 0
    property real minimumHeight: 0
    property real verticalOffset: 0
    property real blurRadius: 0
    property real saturation: 1
    readonly property real reduction: 4

    Item {
        id: artwork
        width: layer.width / layer.reduction
        height: layer.height / layer.reduction
        visible: false

        Repeater {
            model: [
                { source: layer.lowerImage, opacity: layer.lowerOpacity },
                { source: layer.upperImage, opacity: layer.upperOpacity }
            ]
            Image {
                readonly property size drawn: ImageFill.coverSize(
                    Qt.size(implicitWidth, implicitHeight), Qt.size(layer.width, layer.height), layer.minimumHeight)
                visible: modelData.source != "" && status === Image.Ready
                source: modelData.source
                opacity: modelData.opacity
                asynchronous: true
                sourceSize: Qt.size(320, 200)
                width: drawn.width / layer.reduction
                height: drawn.height / layer.reduction
                x: (artwork.width - width) / 2
                y: layer.verticalOffset / layer.reduction
            }
        }
    }

    GaussianBlur {
        id: blurred
        width: artwork.width
        height: artwork.height
        visible: false
        source: artwork
        radius: Math.min(layer.blurRadius / layer.reduction * 2, 32)
        deviation: Math.max(layer.blurRadius / layer.reduction, 0.1)
        samples: 1 + 2 * Math.ceil(radius)
        cached: true
        transparentBorder: false
    }

    SaturationEffect {
        anchors.fill: parent
        source: ShaderEffectSource { sourceItem: blurred; hideSource: true; smooth: true }
        saturation: layer.saturation
    }
}
