import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// The platform material: within the window a blurred, tinted copy of `backdrop` (an item behind this
// view, never one that contains it) cut to the view; behind the window the desktop blurred by the
// compositor. Cut to `cornerRadius`. Hidden from assistive technologies.
Item {
    id: root

    property int material: 25
    // 0 behind the window, 1 within it.
    property int blendingMode: 1
    // 0 follows the window's active state, 1 active, 2 inactive.
    property int materialState: 0
    property bool emphasized: false
    property Item backdrop: null
    property real cornerRadius: 0

    readonly property alias controller: controller

    Accessible.ignored: true

    function apply() {
        controller.update(root.material, root.blendingMode, root.materialState, root.emphasized)
    }

    onMaterialChanged: apply()
    onBlendingModeChanged: apply()
    onMaterialStateChanged: apply()
    onEmphasizedChanged: apply()
    Component.onCompleted: apply()

    VisualEffectController {
        id: controller
        window: root.Window.window
        windowActive: root.Window.active
        dark: Core.Palette.isDark
        view: root
        backdrop: root.backdrop
    }

    // Captured at half the resolution, then reduced to texels that average blocks of
    // 2^(blurLevel + 1) pixels (a box filter, so that stripes finer than a block do not alias), which the
    // last pass blurs with a tent. Two small passes cost far less than generating mipmaps on a software
    // renderer.
    readonly property int blockSize: Math.pow(2, controller.blurLevel + 1)
    readonly property size reducedSize: Qt.size(Math.max(1, Math.ceil(root.width / blockSize)),
                                                Math.max(1, Math.ceil(root.height / blockSize)))

    ShaderEffectSource {
        id: copy
        anchors.fill: parent
        visible: false
        live: true
        smooth: true
        sourceItem: controller.showsBlur ? root.backdrop : null
        sourceRect: controller.backdropRect
        textureSize: Qt.size(Math.max(1, Math.ceil(root.width / 2)), Math.max(1, Math.ceil(root.height / 2)))
    }

    ShaderEffect {
        id: reduction
        visible: false
        width: root.reducedSize.width
        height: root.reducedSize.height
        property variant source: copy
        property size sourceTexel: Qt.size(1 / copy.textureSize.width, 1 / copy.textureSize.height)
        property real taps: Math.max(1, root.blockSize / 4)
        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/materialReduction.frag.qsb"
    }

    ShaderEffectSource {
        id: reduced
        visible: false
        live: true
        smooth: true
        sourceItem: controller.showsBlur && root.backdrop !== null ? reduction : null
        textureSize: root.reducedSize
    }

    ShaderEffect {
        id: blurred
        anchors.fill: parent
        visible: controller.showsBlur && root.backdrop !== null
        property variant source: reduced
        property size itemSize: Qt.size(width, height)
        property size spread: Qt.size(root.blockSize / Math.max(1, width), root.blockSize / Math.max(1, height))
        property real cornerRadius: root.cornerRadius
        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/material.frag.qsb"
    }

    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: root.cornerRadius
        color: controller.tintColor
    }
}
