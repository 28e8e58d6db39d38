import QtQuick
import Qt5Compat.GraphicalEffects

// A band of `color` along the inside of a rounded rectangle's edge: the shape, less the shape moved in by
// `thickness`, shifted by the offset and blurred.
Item {
    id: root

    property real radius: 0
    property color color: "black"
    property real thickness: 4
    property real offsetX: 0
    property real offsetY: 0
    property real blur: 4

    Rectangle {
        id: filled
        anchors.fill: parent
        radius: root.radius
        color: root.color
        visible: false
    }

    Item {
        id: inset
        anchors.fill: parent
        visible: false
        Rectangle {
            x: root.thickness + root.offsetX
            y: root.thickness + root.offsetY
            width: parent.width - 2 * root.thickness
            height: parent.height - 2 * root.thickness
            radius: Math.max(0, root.radius - root.thickness)
            color: "black"
        }
    }

    FastBlur {
        id: blurredInset
        anchors.fill: parent
        source: inset
        radius: root.blur
        transparentBorder: true
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        source: filled
        maskSource: blurredInset
        invert: true
    }
}
