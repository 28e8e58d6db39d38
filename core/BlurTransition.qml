import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core

// A view coming into focus: blurred by `radius` (10 unless given) at the start, sharp at the end; with
// `removal` it blurs as it goes. The blur is a layer effect on the view for the transition's length only.
Transition {
    id: root

    // The view that comes or goes.
    property Item view
    property real radius: TransitionRules.defaultBlurRadius
    property bool removal: false
    property int duration: 200
    // The blur of the view the transition is running on.
    property real currentRadius: 0

    readonly property Component blurEffect: Component {
        FastBlur {
            radius: root.currentRadius
            transparentBorder: true
        }
    }

    SequentialAnimation {
        PropertyAction { target: root; property: "currentRadius"; value: root.removal ? 0 : root.radius }
        PropertyAction { target: root.view; property: "layer.effect"; value: root.blurEffect }
        PropertyAction { target: root.view; property: "layer.enabled"; value: true }
        NumberAnimation {
            target: root
            property: "currentRadius"
            from: root.removal ? 0 : root.radius
            to: root.removal ? root.radius : 0
            duration: root.duration
        }
        PropertyAction { target: root.view; property: "layer.enabled"; value: false }
    }
}
