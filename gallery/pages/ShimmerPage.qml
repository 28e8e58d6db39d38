import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The shimmer over a 400 × 240 placeholder at (40, 40), in the variant's mode, band width 0.75, on a mid
// grey so that the masked placeholder's band shows.
Rectangle {
    id: page

    property string variant: "mask"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 480
    height: 320
    color: "#8c8c8c"

    Shimmer {
        x: 40
        y: 40
        width: 400
        height: 240
        bandWidth: 0.75
        mode: page.variant === "overlay" ? Shimmer.Mode.Overlay
                                         : page.variant === "background" ? Shimmer.Mode.Background : Shimmer.Mode.Mask
        blendMode: "softLight"
        Rectangle {
            anchors.fill: parent
            anchors.margins: page.variant === "background" ? 30 : 0
            radius: 14
            color: page.variant === "mask" ? CardColors.placeholder : "#2b5fd9"
        }
    }
}
