import QtQuick
import Norvane.Core

// A view moving in from `edge` and fading in, or with `removal` moving out toward it and fading out.
// A slide is the trailing edge going forward (the leading one going back) over 400 points; a push
// inserts from one edge and removes toward the opposite one.
Transition {
    id: root

    property int edge: TransitionRules.Trailing
    property bool removal: false
    property size travel: Qt.size(TransitionRules.slideDistance, TransitionRules.slideDistance)
    property int duration: 200

    readonly property point offset: TransitionRules.offset(edge, travel)

    ParallelAnimation {
        NumberAnimation {
            property: "x"
            from: root.removal ? 0 : root.offset.x
            to: root.removal ? root.offset.x : 0
            duration: root.duration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "y"
            from: root.removal ? 0 : root.offset.y
            to: root.removal ? root.offset.y : 0
            duration: root.duration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            property: "opacity"
            from: root.removal ? 1 : 0
            to: root.removal ? 0 : 1
            duration: root.duration
            easing.type: Easing.InOutQuad
        }
    }
}
