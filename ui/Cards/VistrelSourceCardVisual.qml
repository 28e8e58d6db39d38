import QtQuick
import Vistrel.UI

// The shared card visual for an image the caller holds: scaled to fill, fading in when it arrives, or a
// shimmering placeholder; rounded at 14 with a faint white outline inside the edge.
Item {
    id: visual

    property string title
    property url thumbnail
    // How an arriving image fades in; a caller that knows it had the image at hand passes 0.
    property int fadeDuration: 200
    property var fadeCurve: [0, 0, 1, 1, 1, 1]

    Accessible.name: title

    Shimmer {
        anchors.fill: parent
        active: !face.ready
        visible: !face.ready
        bandWidth: 0.75
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: CardColors.placeholder
        }
    }

    CardFace {
        id: face
        objectName: "thumbnailFace"
        anchors.fill: parent
        source: visual.thumbnail
        cornerRadius: 14
        opacity: ready ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: visual.fadeDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: visual.fadeCurve
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.147059)
        antialiasing: true
    }
}
