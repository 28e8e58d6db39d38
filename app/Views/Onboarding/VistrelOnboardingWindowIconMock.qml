import QtQuick
import Vistrel.App
import Qt5Compat.GraphicalEffects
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

    Item {
        id: glowLayer
        objectName: "glow"
        anchors.fill: parent
        visible: false

        // A circle as high as the view, stretched to the view's width and then by 1.55 × 1.12.
        Rectangle {
            id: ellipse
            visible: false
            width: parent.height
            height: parent.height
            x: (parent.width - width) / 2
            radius: width / 2
        }
        LinearGradient {
            anchors.fill: ellipse
            source: ellipse
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: geometry.glowStops[0] }
                GradientStop { position: 0.5; color: geometry.glowStops[1] }
                GradientStop { position: 1; color: geometry.glowStops[2] }
            }
            transform: Scale {
                origin.x: ellipse.width / 2
                origin.y: ellipse.height / 2
                xScale: 1.55 * glowLayer.width / Math.max(1, glowLayer.height)
                yScale: 1.12
            }
        }

        Image {
            id: glowSource
            visible: false
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 8
            width: geometry.glowSize
            height: geometry.glowSize
            source: root.appIcon
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        BrightnessContrast {
            id: brightened
            visible: false
            anchors.fill: glowSource
            source: SaturationEffect {
                width: glowSource.width
                height: glowSource.height
                source: glowSource
                saturation: geometry.glowSaturation
            }
            brightness: geometry.glowBrightness
        }
        // FastBlur's shaders come built; a GaussianBlur's are generated and compiled on the first frame,
        // which takes seconds on a software renderer.
        FastBlur {
            visible: root.hasIcon
            anchors.fill: glowSource
            source: brightened
            radius: 60
            transparentBorder: true
            opacity: geometry.glowOpacity
        }
    }

    GaussianBlur {
        objectName: "glowBlur"
        anchors.fill: glowLayer
        source: glowLayer
        radius: 52
        samples: 53
        transparentBorder: true
        opacity: root.OnboardingPage.isCurrent ? 1 : 0
    }

    Image {
        id: icon
        objectName: "icon"
        visible: false
        anchors.centerIn: parent
        width: geometry.iconSize
        height: geometry.iconSize
        source: root.appIcon
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }
    DropShadow {
        visible: root.hasIcon
        anchors.fill: icon
        source: icon
        color: Qt.rgba(0, 0, 0, geometry.iconShadowOpacity)
        radius: geometry.iconShadowRadius
        samples: 2 * geometry.iconShadowRadius + 1
        verticalOffset: geometry.iconShadowOffset
        transparentBorder: true
    }
}
