import QtQuick
import Norvane.Core

// The toolkit's standard ease-in-out: its curve over its standard duration.
NumberAnimation {
    duration: Animations.standardDuration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Animations.easeInOutBezier
}
