import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// The loading shimmer over the items placed inside it: a diagonal band of `gradient` swept from one
// corner to the opposite one, again and again, as the content's mask, over it or behind it. Mirrored
// under right-to-left layout.
Item {
    id: root

    enum Mode { Overlay, Mask, Background }

    default property alias content: holder.data
    property bool active: true
    property int mode: Shimmer.Mode.Mask
    // The Blend mode of the overlay mode.
    property string blendMode: "normal"
    property real bandWidth: 0.3
    property int duration: 1500
    property int delay: 250
    property bool autoreverses: false
    // Three evenly spaced stops: edge, centre, edge.
    property color edgeColor: Qt.rgba(0, 0, 0, 0.3)
    property color centreColor: "black"

    // 0 before the sweep has started, 1 at its end.
    property real progress: 0
    readonly property bool rightToLeft: LayoutMirroring.enabled
    readonly property point startPoint: mix(ShimmerGeometry.startPoint(true, rightToLeft, bandWidth),
                                            ShimmerGeometry.startPoint(false, rightToLeft, bandWidth))
    readonly property point endPoint: mix(ShimmerGeometry.endPoint(true, rightToLeft, bandWidth),
                                          ShimmerGeometry.endPoint(false, rightToLeft, bandWidth))

    function mix(from, to) {
        return Qt.point((from.x + (to.x - from.x) * progress) * width,
                        (from.y + (to.y - from.y) * progress) * height)
    }

    LinearGradient {
        id: band
        anchors.fill: parent
        visible: root.active && root.mode === Shimmer.Mode.Background
        start: root.startPoint
        end: root.endPoint
        gradient: Gradient {
            GradientStop { position: 0; color: root.edgeColor }
            GradientStop { position: 0.5; color: root.centreColor }
            GradientStop { position: 1; color: root.edgeColor }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        visible: !root.active || root.mode !== Shimmer.Mode.Mask
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.active && root.mode === Shimmer.Mode.Mask
        source: holder
        maskSource: band
    }

    Blend {
        anchors.fill: parent
        visible: root.active && root.mode === Shimmer.Mode.Overlay
        source: holder
        foregroundSource: band
        mode: root.blendMode
    }

    SequentialAnimation on progress {
        running: root.active && root.visible
        loops: Animation.Infinite
        PropertyAction { value: 0 }
        PauseAnimation { duration: root.delay }
        NumberAnimation { from: 0; to: 1; duration: root.duration }
        PauseAnimation { duration: root.autoreverses ? root.delay : 0 }
        NumberAnimation { from: 1; to: root.autoreverses ? 0 : 1; duration: root.autoreverses ? root.duration : 0 }
    }
}
