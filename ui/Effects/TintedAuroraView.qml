import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Vistrel.UI

// The aurora: the window's behind-window material saturated five times, seen through an elliptical
// fade. `widthFactor` and `heightFactor` stretch the glow (an item's own width and height are its size);
// a new leading inset glides over 0.2 s.
Item {
    id: root

    property real intensity: 1
    property real widthFactor: 1
    property real heightFactor: 1
    property real verticalOffset: 0
    property real feather: 0.5
    property real leadingInset: 0
    // What shows behind the window where no compositor blurs the desktop into it: the gallery's stand-in
    // for a desktop picture. Without one the material behind the window is its flat tint.
    property Item behindWindow: null

    property real animatedInset: leadingInset
    Behavior on animatedInset {
        NumberAnimation {
            duration: Animations.standardDuration
            easing.type: Easing.Bezier
            easing.bezierCurve: Animations.easeInOutBezier
        }
    }

    VisualEffectView {
        id: material
        anchors.fill: parent
        visible: false
        // The window background, behind the window, following its active state.
        material: 12
        blendingMode: root.behindWindow ? 1 : 0
        materialState: root.behindWindow ? 1 : 0
        backdrop: root.behindWindow
    }

    // Without a backdrop the material is its flat tint: the mask is painted in that tint saturated, and
    // the window's first frame needs no effect programs. A backdrop is saturated by the shader and masked.
    readonly property bool flat: root.behindWindow === null
    readonly property real saturation: 5

    Item {
        id: maskHolder
        anchors.fill: parent
        visible: root.flat

        // A soft glow: painted at half the size and scaled up smoothly, it looks the same at a quarter of
        // the pixels, in the painted image and in its texture.
        AuroraMask {
            objectName: "auroraMask"
            anchors.fill: parent
            textureSize: Qt.size(Math.ceil(width / 2), Math.ceil(height / 2))
            leadingInset: root.animatedInset
            intensity: root.intensity
            stretchWidth: root.widthFactor
            stretchHeight: root.heightFactor
            verticalOffset: root.verticalOffset
            feather: root.feather
            color: root.flat ? material.controller.tintColor : "white"
            saturation: root.flat ? root.saturation : 1
        }
    }

    Loader {
        anchors.fill: parent
        active: !root.flat
        sourceComponent: Item {
            SaturationEffect {
                id: saturated
                anchors.fill: parent
                visible: false
                source: ShaderEffectSource { sourceItem: material; hideSource: true }
                saturation: root.saturation
            }
            OpacityMask {
                anchors.fill: parent
                source: saturated
                maskSource: maskHolder
            }
        }
    }
}
