import QtQuick
import Vistrel.App
import Norvane.Core
import Norvane.Core as Core
import Norvane.Product
import Vistrel.UI

// The application icon in front of a soft glow of its own colours; the glow shows only while the page
// holding it is the one on screen. Nothing clips the glow.
Item {
    id: root

    property url appIcon
    readonly property bool hasIcon: appIcon.toString() !== ""

    OnboardingIllustrationGeometry {
        id: geometry
        width: root.width
        height: root.height
        dark: Core.Palette.isDark
    }

    // Drawn once per size and appearance on the processor: the page runs no blur while it is shown.
    OnboardingGlowView {
        objectName: "glow"
        areaSize: Qt.size(root.width, root.height)
        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        stops: geometry.glowStops
        icon: root.appIcon
        iconSize: geometry.glowSize
        iconSaturation: geometry.glowSaturation
        iconBrightness: geometry.glowBrightness
        iconOpacity: geometry.glowOpacity
        iconPlusLighter: geometry.glowPlusLighter
        // Blur radii are the Gaussian's standard deviations.
        iconBlur: 60
        layerBlur: 52
        opacity: root.OnboardingPage.isCurrent ? 1 : 0
    }

    Image {
        id: icon
        objectName: "icon"
        anchors.centerIn: parent
        width: geometry.iconSize
        height: geometry.iconSize
        source: root.appIcon
        fillMode: Image.PreserveAspectFit
        asynchronous: true

        // Analytic, so no shader is built at run time for it.
        CardShadow {
            z: -1
            visible: root.hasIcon
            blurRadius: geometry.iconShadowRadius
            offsetY: geometry.iconShadowOffset
            colour: Qt.rgba(0, 0, 0, geometry.iconShadowOpacity)
        }
    }
}
