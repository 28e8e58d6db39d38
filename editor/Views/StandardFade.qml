import QtQuick
import Norvane.Core

// The toolkit's standard ease-in-out over its standard duration, for numbers and colours alike.
PropertyAnimation {
    duration: Animations.standardDuration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Animations.easeInOutBezier
}
