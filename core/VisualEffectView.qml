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
    }

    // Captured at half the resolution with its mipmaps, whose levels average the backdrop over blocks
    // smoothly as it moves; the blur samples the level the controller names.
    ShaderEffectSource {
        id: copy
        anchors.fill: parent
        visible: false
        live: true
        smooth: true
        mipmap: true
        sourceItem: controller.showsBlur ? root.backdrop : null
        sourceRect: root.backdrop ? root.mapToItem(root.backdrop, 0, 0, root.width, root.height)
                                  : Qt.rect(0, 0, 0, 0)
        textureSize: Qt.size(Math.max(1, Math.ceil(root.width / 2)), Math.max(1, Math.ceil(root.height / 2)))
    }

    ShaderEffect {
        id: blurred
        anchors.fill: parent
        visible: controller.showsBlur && root.backdrop !== null
        property variant source: copy
        property size itemSize: Qt.size(width, height)
        readonly property real texel: Math.pow(2, controller.blurLevel + 1)
        property size spread: Qt.size(texel / Math.max(1, width), texel / Math.max(1, height))
        property real level: controller.blurLevel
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
