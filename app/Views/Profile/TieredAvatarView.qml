import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.Views

// A round picture in the tier's turning ring, with its auras, outer ring and orbiting dots. Every frame's
// geometry comes from the time; the frame timer runs only while the avatar is shown in an exposed window.
Item {
    id: avatar

    property string source: ""
    property int tier: 0
    property real size: 80
    // Fixed for screenshots; negative follows the clock.
    property real fixedSeconds: -1
    readonly property alias geometry: geometry
    readonly property var colors: ProfileTier.colorsOf(tier)
    readonly property bool animating: frameTimer.running

    implicitWidth: geometry.hasOuterRing ? geometry.outerRingFrame : geometry.mainRingFrame
    implicitHeight: implicitWidth

    TieredAvatarGeometry {
        id: geometry
        tier: avatar.tier
        size: avatar.size
        Component.onCompleted: avatar.fixedSeconds >= 0 ? seconds = avatar.fixedSeconds : tick()
    }

    Timer {
        id: frameTimer
        interval: 33
        repeat: true
        running: avatar.fixedSeconds < 0 && avatar.visible && avatar.Window.window !== null
                 && avatar.Window.window.visibility !== Window.Minimized
                 && avatar.Window.window.visibility !== Window.Hidden
        onTriggered: geometry.tick()
    }

    component Aura: Item {
        property real frame
        property real inner
        property real outer
        property real strength
        property real blur
        anchors.centerIn: parent
        width: frame
        height: frame
        // A radial gradient's position 0.5 lies on the frame's edge.
        RadialGradient {
            id: glow
            anchors.fill: parent
            visible: false
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(avatar.colors[0].r, avatar.colors[0].g, avatar.colors[0].b, strength) }
                GradientStop { position: inner / (frame / 2) / 2; color: Qt.rgba(avatar.colors[0].r, avatar.colors[0].g, avatar.colors[0].b, strength) }
                GradientStop { position: outer / (frame / 2) / 2; color: "transparent" }
            }
        }
        FastBlur { anchors.fill: parent; source: glow; radius: blur }
    }

    // Both auras pulse together: drawn once into one layer that only scales, so a frame blends one
    // texture for them.
    Item {
        anchors.centerIn: parent
        visible: geometry.hasAuras
        width: geometry.wideAuraFrame
        height: width
        scale: geometry.pulse
        layer.enabled: visible
        layer.smooth: true
        Aura {
            frame: geometry.wideAuraFrame
            inner: 0.4 * avatar.size
            outer: 0.75 * avatar.size
            strength: 0.25
            blur: 20
        }
        Aura {
            frame: geometry.closeAuraFrame
            inner: 0.35 * avatar.size
            outer: 0.65 * avatar.size
            strength: 0.15
            blur: 12
        }
    }

    Item {
        id: mainRing
        anchors.centerIn: parent
        width: geometry.mainRingFrame
        height: width
        // The ring and its glow are round: turning the item turns the gradient, and the drawn layer is
        // kept rather than painted again every frame.
        rotation: geometry.rotation
        ConicalGradient {
            id: ringPaint
            anchors.fill: parent
            angle: 90
            cached: true
            visible: false
            gradient: Gradient {
                id: ringStops
            }
            Component.onCompleted: avatar.fillStops(ringStops, ProfileTier.closedRingColors(avatar.tierPoints()), 1)
        }
        Rectangle {
            id: ringMask
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: geometry.ringLineWidth
            border.color: "black"
            visible: false
        }
        OpacityMask {
            id: ringShape
            anchors.fill: parent
            source: ringPaint
            maskSource: ringMask
            cached: true
        }
        layer.enabled: geometry.ringShadowOpacity > 0
        layer.effect: DropShadow {
            cached: true
            radius: geometry.ringShadowRadius
            samples: 1 + 2 * Math.ceil(geometry.ringShadowRadius)
            color: Qt.rgba(avatar.colors[0].r, avatar.colors[0].g, avatar.colors[0].b, geometry.ringShadowOpacity)
        }
    }

    Item {
        anchors.centerIn: parent
        visible: geometry.hasOuterRing
        width: geometry.outerRingFrame
        height: width
        rotation: geometry.outerRingStartAngle
        ConicalGradient {
            id: outerPaint
            anchors.fill: parent
            angle: 90
            cached: true
            visible: false
            gradient: Gradient { id: outerStops }
            Component.onCompleted: avatar.fillStops(outerStops, ProfileTier.closedRingColors(avatar.tierPoints()), 0.3)
        }
        Rectangle {
            id: outerMask
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: "black"
            visible: false
        }
        OpacityMask { anchors.fill: parent; source: outerPaint; maskSource: outerMask; cached: true }
    }

    // A fixed number of dots that follow the lists: new lists each frame must not make new items.
    // Read once a frame each: every read builds the whole list.
    readonly property var dotOffsets: geometry.dotOffsets
    readonly property var dotOpacities: geometry.dotOpacities
    readonly property var dotDiameters: geometry.dotDiameters
    readonly property var dotColors: geometry.dotColors
    Repeater {
        model: avatar.dotDiameters.length
        Rectangle {
            required property int index
            x: avatar.width / 2 + avatar.dotOffsets[index].x - width / 2
            y: avatar.height / 2 + avatar.dotOffsets[index].y - height / 2
            width: avatar.dotDiameters[index]
            height: width
            radius: width / 2
            color: avatar.dotColors[index]
            opacity: avatar.dotOpacities[index]
        }
    }

    Item {
        id: picture
        anchors.centerIn: parent
        width: avatar.size
        height: avatar.size
        // The picture and its edge never move: one texture.
        layer.enabled: true
        layer.smooth: true
        Image {
            id: image
            anchors.fill: parent
            source: avatar.source !== "" ? avatar.source : "qrc:/qt/qml/Vistrel/Views/avatar-large.svg"
            fillMode: Image.PreserveAspectCrop
            visible: false
        }
        Rectangle { id: circle; anchors.fill: parent; radius: width / 2; visible: false }
        OpacityMask { anchors.fill: parent; source: image; maskSource: circle }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    // The lowest points of the tier, so the ring's colours follow the tier alone.
    function tierPoints() {
        return [0, 200, 600, 1200, 3000][Math.max(0, Math.min(4, tier))]
    }

    function fillStops(gradient, colors, alpha) {
        const stops = []
        for (let i = 0; i < colors.length; ++i) {
            const c = colors[i]
            stops.push(stopComponent.createObject(gradient, {
                position: i / (colors.length - 1),
                color: Qt.rgba(c.r, c.g, c.b, alpha)
            }))
        }
        gradient.stops = stops
    }

    Component { id: stopComponent; GradientStop {} }

    onTierChanged: {
        fillStops(ringStops, ProfileTier.closedRingColors(tierPoints()), 1)
        fillStops(outerStops, ProfileTier.closedRingColors(tierPoints()), 0.3)
    }
}
