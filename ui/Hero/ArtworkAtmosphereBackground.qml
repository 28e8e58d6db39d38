import QtQuick
import Vistrel.UI

// An atmosphere of one artwork filling its area: the base colour; the image filling it, centred, enlarged
// 1.12 about its centre, blurred, saturated and at `imageOpacity` as one group (not `opacity`, which
// every item has and which would fade the whole view); a vertical black darkening; and
// the base colour again towards the leading and trailing edges. Clipped; takes no pointer input.
Item {
    id: background

    property url image
    property real imageOpacity: 1
    property real blurRadius: 0
    property real saturation: 1
    property real darkeningOpacity: 0

    clip: true
    enabled: false

    Rectangle {
        anchors.fill: parent
        color: AtmosphereBase.color
    }

    AtmosphericBlurredImage {
        anchors.fill: parent
        visible: background.image.toString() !== ""
        opacity: background.imageOpacity
        scale: 1.12
        lowerImage: background.image
        lowerOpacity: 1
        minimumHeight: 0
        centresVertically: true
        blurRadius: background.blurRadius
        saturation: background.saturation
        layer.enabled: true
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, background.darkeningOpacity + 0.1) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.42 * background.darkeningOpacity) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, background.darkeningOpacity + 0.16) }
        }
    }

    Rectangle {
        id: edges
        anchors.fill: parent
        readonly property color base: AtmosphereBase.color
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(edges.base.r, edges.base.g, edges.base.b, 0.5) }
            GradientStop { position: 0.5; color: Qt.rgba(edges.base.r, edges.base.g, edges.base.b, 0) }
            GradientStop { position: 1; color: Qt.rgba(edges.base.r, edges.base.g, edges.base.b, 0.68) }
        }
    }
}
