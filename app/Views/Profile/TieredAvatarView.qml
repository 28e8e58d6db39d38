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

    TieredAvatarRings {
        anchors.fill: parent
        geometry: geometry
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
}
