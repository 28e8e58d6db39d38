import QtQuick
import Qt5Compat.GraphicalEffects

// Paints `source`'s shape with a linear gradient through `colors`, evenly spaced, from the top leading
// corner to the bottom trailing one, or from the leading edge to the trailing one when `horizontal`.
// Hide the source: this draws in its place.
LinearGradient {
    id: fill

    property var colors: []
    property bool horizontal: false
    // Each stop's colour lies that far along the list, between its two nearest colours.
    function colorAt(position) {
        const count = colors ? colors.length : 0
        if (count === 0)
            return "gray"
        if (count === 1)
            return colors[0]
        const place = position * (count - 1)
        const low = Math.min(Math.floor(place), count - 2)
        const t = place - low
        const a = colors[low]
        const b = colors[low + 1]
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                       a.a + (b.a - a.a) * t)
    }

    start: Qt.point(0, 0)
    end: horizontal ? Qt.point(width, 0) : Qt.point(width, height)
    gradient: Gradient {
        GradientStop { position: 0; color: fill.colorAt(0) }
        GradientStop { position: 0.25; color: fill.colorAt(0.25) }
        GradientStop { position: 0.5; color: fill.colorAt(0.5) }
        GradientStop { position: 0.75; color: fill.colorAt(0.75) }
        GradientStop { position: 1; color: fill.colorAt(1) }
    }
}
