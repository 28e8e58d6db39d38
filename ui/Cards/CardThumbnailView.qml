import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// A frame for any picture: the content placed inside fills it and is clipped to a rounded rectangle, a
// faint light rim lies over the edge, and with `shadow` a soft shadow falls below. Content that rounds
// itself (`roundsContent` false) is not clipped again.
Item {
    id: frame

    property real cornerRadius: 0
    property bool shadow: false
    property bool roundsContent: true
    default property alias content: holder.data

    CardShadow {
        cornerRadius: frame.cornerRadius
        blurRadius: 4
        offsetY: 5
        colour: Qt.rgba(0, 0, 0, frame.shadow ? 0.2 : 0)
    }

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: frame.roundsContent
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: holder.width
                height: holder.height
                radius: frame.cornerRadius
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: frame.cornerRadius
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.12)
        antialiasing: true
    }
}
