import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The login-item row with the pointer that turns its switch on, looping while the preview is shown in
// a window that is on screen.
Item {
    id: preview

    implicitWidth: 360
    implicitHeight: 70

    // The toolkit's ease-out, as QML takes a cubic Bézier.
    readonly property var easeOut: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]

    LoginItemPreviewModel {
        id: ticks
        objectName: "previewTicks"
        running: preview.visible && preview.Window.window !== null && preview.Window.window.visibility !== Window.Hidden
                 && preview.Window.window.visibility !== Window.Minimized
    }

    LoginItemCellView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        isOn: ticks.isOn
        opacity: 1
    }

    CursorView {
        objectName: "cursor"
        width: 24
        height: 24
        x: ticks.cursorPosition.x
        y: ticks.cursorPosition.y
        opacity: ticks.showCursor ? 1 : 0
        scale: ticks.clickDown ? 0.8 : 1

        Behavior on x { enabled: ticks.transition === "glide"; NumberAnimation { duration: 1000; easing: Core.Animations.easeInOut } }
        Behavior on y { enabled: ticks.transition === "glide"; NumberAnimation { duration: 1000; easing: Core.Animations.easeInOut } }
        Behavior on opacity { enabled: ticks.transition === "fade"; NumberAnimation { duration: 600; easing.type: Easing.Bezier; easing.bezierCurve: preview.easeOut } }
        Behavior on scale { NumberAnimation { duration: 200; easing: Core.Animations.easeInOut } }
    }
}
