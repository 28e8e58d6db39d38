import QtQuick
import QtQuick.Controls

// The trimming interface over the preview: a filmstrip with two handles that never cross (the controller
// clamps them), "Trim" (Return) and "Cancel" (Escape).
Item {
    id: root

    // The EditorPlayer's TrimmingController.
    required property QtObject controller

    readonly property real handleWidth: 12

    function xOf(seconds) {
        return root.controller.duration > 0 ? seconds / root.controller.duration * strip.width : 0
    }
    function secondsAt(x) {
        return Math.max(0, Math.min(1, x / strip.width)) * root.controller.duration
    }

    focus: visible
    onVisibleChanged: if (visible) forceActiveFocus()
    Keys.onReturnPressed: root.controller.trim()
    Keys.onEnterPressed: root.controller.trim()
    Keys.onEscapePressed: root.controller.cancel()

    Rectangle {
        id: panel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 100
        radius: 8
        color: Qt.rgba(0.1, 0.1, 0.1, 0.85)

        Item {
            id: strip
            objectName: "filmstrip"
            anchors { left: parent.left; top: parent.top; right: parent.right
                      leftMargin: 12 + root.handleWidth; rightMargin: 12 + root.handleWidth; topMargin: 12 }
            height: 40

            Row {
                anchors.fill: parent
                clip: true
                Repeater {
                    model: root.controller.filmstrip
                    Image {
                        required property string modelData
                        width: strip.width / Math.max(1, root.controller.filmstrip.length)
                        height: strip.height
                        source: modelData
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
            }

            // Outside the selection the strip is dimmed.
            Rectangle {
                x: 0; width: root.xOf(root.controller.start); height: parent.height
                color: Qt.rgba(0, 0, 0, 0.6)
            }
            Rectangle {
                x: root.xOf(root.controller.end); width: strip.width - x; height: parent.height
                color: Qt.rgba(0, 0, 0, 0.6)
            }
            Rectangle {
                x: root.xOf(root.controller.start)
                width: root.xOf(root.controller.end) - x
                height: parent.height
                color: "transparent"
                border.color: "#FFCC00"
                border.width: 3
            }

            Rectangle {
                id: startHandle
                objectName: "startHandle"
                x: root.xOf(root.controller.start) - width
                y: -4; width: root.handleWidth; height: parent.height + 8
                radius: 3
                color: "#FFCC00"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.SizeHorCursor
                    onPositionChanged: mouse => {
                        if (pressed)
                            root.controller.start = root.secondsAt(mapToItem(strip, mouse.x, 0).x)
                    }
                }
            }
            Rectangle {
                id: endHandle
                objectName: "endHandle"
                x: root.xOf(root.controller.end)
                y: -4; width: root.handleWidth; height: parent.height + 8
                radius: 3
                color: "#FFCC00"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.SizeHorCursor
                    onPositionChanged: mouse => {
                        if (pressed)
                            root.controller.end = root.secondsAt(mapToItem(strip, mouse.x, 0).x)
                    }
                }
            }
        }

        Row {
            id: buttons
            anchors { right: parent.right; rightMargin: 12; bottom: parent.bottom; bottomMargin: 8 }
            spacing: 8
            Button {
                objectName: "cancelTrimButton"
                text: qsTr("Cancel")
                onClicked: root.controller.cancel()
            }
            Button {
                objectName: "trimButton"
                text: qsTr("Trim")
                highlighted: true
                onClicked: root.controller.trim()
            }
        }
    }
}
