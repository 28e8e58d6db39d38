import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core

// Its content clipped to a rounded rectangle, with a soft shadow below (black at 0.1, radius 10, 5 down).
Item {
    id: frame

    default property alias content: clipHost.data
    property real cornerRadius: 20

    // The content drawn with room around it for the shadow.
    Item {
        id: canvas

        readonly property real reach: 24

        anchors.fill: parent
        anchors.margins: -reach
        visible: false

        Item {
            id: clipHost
            x: canvas.reach
            y: canvas.reach
            width: frame.width
            height: frame.height
        }
    }
    Item {
        id: shape
        anchors.fill: canvas
        visible: false

        Rectangle {
            x: canvas.reach
            y: canvas.reach
            width: frame.width
            height: frame.height
            radius: frame.cornerRadius
        }
    }
    Core.OuterShadow {
        anchors.fill: parent
        cornerRadius: frame.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.1)
        radius: 10
        offsetY: 5
    }
    OpacityMask {
        anchors.fill: canvas
        source: canvas
        maskSource: shape
    }
}
