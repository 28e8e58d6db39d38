import QtQuick
import QtQuick.Controls
import Vistrel.Media
import Vistrel.UI
import Vistrel.Views

// Quick Look's movie: the preview filling the panel, cropped at its rounded corners, under its own
// play/pause button and position bar (no full-screen button). A local file plays in its own player; a
// cloud record plays in the shell's preview view (`cloudPreviewPlayer`), whose player the controls take
// once it has one.
Item {
    id: root

    property url file
    property url cloudPreviewPlayer
    property string recordID
    property real cornerRadius: 16
    // Another copy's controls and player (the panel's, shown in a window of its own), driven instead of
    // this one's.
    property QuickLookPlayerModel sharedPlayback: null
    // False while that copy shows the panel: this one then neither draws the movie nor follows its position.
    property bool drawn: true
    readonly property QuickLookPlayerModel playback: sharedPlayback ? sharedPlayback : playerModel
    // A local movie is drawn over the whole item.
    readonly property bool showsMovie: video.player !== null

    // The face shader of the view library's cards, with its band and darkening off: the source scaled to
    // the item and cut to the panel's corners in one pass.
    component CornerCrop: ShaderEffect {
        property size size: Qt.size(width, height)
        property real cornerRadius: root.cornerRadius
        property rect crop: Qt.rect(0, 0, 1, 1)
        property real darkening: 0
        property real bandStart: 1
        property real bandEnd: 1
        property real bandEaseOut: 0
        property real bandStrength: 0
        property real bandTint: 0
        fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/cardFaceFlat.frag.qsb"
    }

    QuickLookPlayerModel {
        id: playerModel
        file: root.file
    }

    // The movie's own node is opaque, so nothing under it is shaded: it draws the panel inside the corner
    // radius, and the shader draws the ring around it where the corners are cut, each part of the ring
    // clipped out of a whole-panel copy so that every pixel comes out as one whole-panel pass gave it.
    Item {
        x: root.cornerRadius / 2
        y: root.cornerRadius / 2
        width: Math.max(0, root.width - root.cornerRadius)
        height: Math.max(0, root.height - root.cornerRadius)
        clip: true
        opacity: video.player !== null ? 1 : 0
        VideoRenderItem {
            id: video
            objectName: "quickLookVideo"
            // Nothing draws the movie at another scale: the corner ring samples it where it lies.
            nearestOnPixelGrid: true
            x: -parent.x
            y: -parent.y
            width: root.width
            height: root.height
            player: (root.sharedPlayback || root.file.toString() !== "") && root.drawn ? root.playback.player : null
        }
    }
    component RingPart: Item {
        clip: true
        visible: video.player !== null
        CornerCrop {
            x: -parent.x
            y: -parent.y
            width: root.width
            height: root.height
            property variant source: video
        }
    }
    RingPart { width: root.width; height: root.cornerRadius }
    RingPart { y: root.height - root.cornerRadius; width: root.width; height: root.cornerRadius }
    RingPart { y: root.cornerRadius; width: root.cornerRadius; height: root.height - 2 * root.cornerRadius }
    RingPart {
        x: root.width - root.cornerRadius
        y: root.cornerRadius
        width: root.cornerRadius
        height: root.height - 2 * root.cornerRadius
    }

    CloudPreviewLoader {
        id: cloud
        objectName: "quickLookCloudMedia"
        anchors.fill: parent
        player: root.cloudPreviewPlayer
        recordID: root.file.toString() === "" ? root.recordID : ""
        layer.enabled: active
        layer.effect: CornerCrop {}
    }
    Connections {
        target: cloud.item
        ignoreUnknownSignals: true
        function onPlayerReady(player) { root.playback.cloudPlayer = player }
    }

    Rectangle {
        id: controls
        objectName: "quickLookControls"
        visible: root.playback.player !== null
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 36
        radius: 10
        color: Qt.rgba(0.1, 0.1, 0.12, 0.6)

        AbstractButton {
            id: playPause
            objectName: "quickLookPlayPause"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            onClicked: root.playback.togglePlayback()
            contentItem: SymbolImage {
                name: root.playback.isPlaying ? "pause.fill" : "play.fill"
                pointSize: 14
                color: "white"
            }
        }

        Slider {
            id: positionBar
            objectName: "quickLookPosition"
            anchors.left: playPause.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 28
            from: 0
            to: 1
            value: pressed || !root.drawn ? value : root.playback.progress
            onMoved: root.playback.seekToFraction(value)
            background: Rectangle {
                x: positionBar.leftPadding
                y: positionBar.topPadding + (positionBar.availableHeight - height) / 2
                width: positionBar.availableWidth
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.3)
                Rectangle {
                    width: positionBar.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: "white"
                }
            }
            handle: Rectangle {
                x: positionBar.leftPadding + positionBar.visualPosition * (positionBar.availableWidth - width)
                y: positionBar.topPadding + (positionBar.availableHeight - height) / 2
                width: 12
                height: 12
                radius: 6
                color: "white"
            }
        }
    }
}
