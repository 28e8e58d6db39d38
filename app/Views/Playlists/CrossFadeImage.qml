import QtQuick
import Norvane.Core as Core

// An image that fades from the picture it showed to a new one over 0.4 s when `animated` is set at the
// change, and swaps at once otherwise. `ready` holds while either picture is shown.
Item {
    id: root

    property url source
    property bool animated: false
    property size sourceSize: Qt.size(256, 256)
    readonly property bool fading: fade.running
    readonly property bool ready: front.status === Image.Ready || (fade.running && back.status === Image.Ready)

    Image {
        id: back
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize: root.sourceSize
    }
    Image {
        id: front
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize: root.sourceSize
        source: root.source
        onSourceChanged: {
            fade.stop()
            if (root.animated) {
                opacity = 0
                fade.start()
            } else {
                opacity = 1
                back.source = ""
            }
        }
        NumberAnimation on opacity {
            id: fade
            running: false
            to: 1
            duration: Core.Animations.longDuration
            easing.type: Easing.Bezier
            easing.bezierCurve: Core.Animations.easeInOutBezier
            onFinished: back.source = front.source
        }
        onStatusChanged: {
            if (status === Image.Ready && !fade.running)
                back.source = source
        }
    }
}
