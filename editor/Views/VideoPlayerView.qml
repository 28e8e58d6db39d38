import QtQuick
import QtQuick.Controls
import Vistrel.Media

// The editor's preview: the movie fitted on black, inline controls (play, position, mute), and the
// trimming interface over it while that is open. It shows the editor's one player and makes none.
Item {
    id: root

    // The session's EditorPlayer.
    required property QtObject editorPlayer

    function timeText(seconds) {
        const whole = Math.max(0, Math.floor(seconds))
        return Math.floor(whole / 60) + ":" + String(whole % 60).padStart(2, "0")
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoRenderItem {
        id: video
        objectName: "video"
        anchors.fill: parent
        player: root.editorPlayer.player
    }

    Rectangle {
        id: controls
        objectName: "playerControls"
        visible: root.editorPlayer.hasAsset && !trimmingView.visible
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 36
        radius: 8
        color: Qt.rgba(0.1, 0.1, 0.1, 0.75)

        Row {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 8

            ToolButton {
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                text: root.editorPlayer.isPaused ? "\u25B6" : "\u275A\u275A"
                palette.buttonText: "white"
                onClicked: root.editorPlayer.togglePlayback()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                font.pixelSize: 11
                text: root.timeText(root.editorPlayer.position)
            }
            Slider {
                id: position
                objectName: "positionSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: controls.width - 16 - 3 * 8 - 2 * 40 - 2 * 36
                from: 0
                to: Math.max(root.editorPlayer.duration, 0.001)
                value: pressed ? value : root.editorPlayer.position
                onMoved: root.editorPlayer.seek(value)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                font.pixelSize: 11
                text: root.timeText(root.editorPlayer.duration)
            }
            ToolButton {
                objectName: "muteButton"
                anchors.verticalCenter: parent.verticalCenter
                text: root.editorPlayer.isMuted ? "\uD83D\uDD07" : "\uD83D\uDD0A"
                palette.buttonText: "white"
                onClicked: root.editorPlayer.toggleMuted()
            }
        }
    }

    TrimmingView {
        id: trimmingView
        anchors.fill: parent
        controller: root.editorPlayer.trimming
        visible: controller.isActive
    }
}
