import QtQuick
import Qt5Compat.GraphicalEffects

// A drop shadow of a rounded rectangle that shows only outside it, within three radii of its edge. Put
// it behind the view it belongs to, filling the same area.
Item {
    id: root

    property real cornerRadius: 0
    property color color: Qt.rgba(0, 0, 0, 0.3)
    property real radius: 8
    property real offsetX: 0
    property real offsetY: 0
    // How far beyond the shape the shadow stays hidden; OuterShadowFlush hides it at the edge itself.
    property real edgeInset: 0.5

    readonly property real reach: 3 * radius + Math.abs(offsetX) + Math.abs(offsetY) + 2

    Item {
        id: canvas
        anchors.fill: parent
        anchors.margins: -root.reach

        Item {
            id: shapeHost
            anchors.fill: parent
            visible: false
            Rectangle {
                x: root.reach
                y: root.reach
                width: root.width
                height: root.height
                radius: root.cornerRadius
                color: "black"
            }
        }

        DropShadow {
            id: shadowLayer
            anchors.fill: parent
            source: shapeHost
            radius: root.radius
            samples: 2 * Math.ceil(root.radius) + 1
            horizontalOffset: root.offsetX
            verticalOffset: root.offsetY
            color: root.color
            visible: false
        }

        // Where the shadow may show: the shape grown by three radii, less the shape (and the inset).
        Item {
            id: reachable
            anchors.fill: parent
            visible: false
            Rectangle {
                x: root.reach - 3 * root.radius
                y: root.reach - 3 * root.radius
                width: root.width + 6 * root.radius
                height: root.height + 6 * root.radius
                radius: root.cornerRadius + 3 * root.radius
                color: "white"
            }
        }

        Item {
            id: hidden
            anchors.fill: parent
            visible: false
            Rectangle {
                x: root.reach - root.edgeInset
                y: root.reach - root.edgeInset
                width: root.width + 2 * root.edgeInset
                height: root.height + 2 * root.edgeInset
                radius: root.cornerRadius + root.edgeInset
                color: "white"
            }
        }

        OpacityMask {
            id: limited
            anchors.fill: parent
            source: shadowLayer
            maskSource: reachable
            visible: false
        }

        OpacityMask {
            anchors.fill: parent
            source: limited
            maskSource: hidden
            invert: true
        }
    }
}
