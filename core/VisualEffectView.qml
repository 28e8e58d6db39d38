import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// The platform material: within the window a blurred, tinted copy of `backdrop` (an item behind this
// view, never one that contains it) cut to the view; behind the window the desktop blurred by the
// compositor. Hidden from assistive technologies.
Item {
    id: root

    property int material: 25
    // 0 behind the window, 1 within it.
    property int blendingMode: 1
    // 0 follows the window's active state, 1 active, 2 inactive.
    property int materialState: 0
    property bool emphasized: false
    property Item backdrop: null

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

    ShaderEffectSource {
        id: copy
        anchors.fill: parent
        visible: false
        live: true
        sourceItem: controller.showsBlur ? root.backdrop : null
        sourceRect: root.backdrop ? root.mapToItem(root.backdrop, 0, 0, root.width, root.height)
                                  : Qt.rect(0, 0, 0, 0)
    }

    FastBlur {
        anchors.fill: parent
        visible: controller.showsBlur && root.backdrop !== null
        source: copy
        radius: controller.blurRadius
    }

    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        color: controller.tintColor
    }
}
