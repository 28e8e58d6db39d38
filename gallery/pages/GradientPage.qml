import QtQuick
import Norvane.Core
import Vistrel.Gallery

// The colour gradient utilities on black: at (20, 20) and (20, 80) two 440 × 40 strips from blue to
// orange along the ease-in-out curve, in 32 steps and in one; at (20, 140) and (250, 140) the stepped
// and the smooth fade, 210 × 210, white at the centre to clear at 85 % of the radius.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 480
    height: 370
    color: "black"

    InterpolatedGradientView {
        objectName: "curve"
        x: 20
        y: 20
        width: 440
        height: 40
        fromColor: "#2b5fd9"
        toColor: "#e8a317"
        steps: 32
        curve: InterpolatedGradientView.EaseInOut
    }

    InterpolatedGradientView {
        objectName: "oneStep"
        x: 20
        y: 80
        width: 440
        height: 40
        fromColor: "#2b5fd9"
        toColor: "#e8a317"
        steps: 1
        curve: InterpolatedGradientView.EaseInOut
    }

    GalleryFadeGradient {
        objectName: "fade"
        x: 20
        y: 140
        width: 210
        height: 210
    }

    GalleryFadeGradient {
        objectName: "smoothFade"
        x: 250
        y: 140
        width: 210
        height: 210
        smooth: true
    }
}
