import QtQuick

// A tile in a solid colour by its index (red, green, blue, yellow, magenta), for pixel checks.
Rectangle {
    required property int index
    required property int ordinal
    readonly property var colors: ["#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff"]

    color: colors[ordinal % colors.length]
}
