import QtQuick
import Vistrel.App

// The login-item row with the pointer that turns its switch on, looping while the preview is shown in
// a window that is on screen.
Item {
    id: preview

    implicitWidth: 360
    implicitHeight: 70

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

        Behavior on x { enabled: ticks.transition === "glide"; NumberAnimation { duration: 1000; easing.type: Easing.InOutQuad } }
        Behavior on y { enabled: ticks.transition === "glide"; NumberAnimation { duration: 1000; easing.type: Easing.InOutQuad } }
        Behavior on opacity { enabled: ticks.transition === "fade"; NumberAnimation { duration: 600; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
}
