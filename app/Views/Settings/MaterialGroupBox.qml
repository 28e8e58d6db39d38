import QtQuick
import Norvane.Core
import Vistrel.UI

// A group on the material: the content padded 8 above and below and 12 at the sides, over a tint with
// corner radius 8 and a 0.5 px separator stroke.
Item {
    id: box

    default property alias content: slot.data
    readonly property real contentWidth: width - 24

    implicitWidth: slot.childrenRect.width + 24
    implicitHeight: slot.childrenRect.height + 16

    VisualEffectView {
        anchors.fill: parent
        material: 18
        layer.enabled: false
        clip: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 0.5
        border.color: CardColors.separator
    }
    Item {
        id: slot
        x: 12
        y: 8
        width: box.width - 24
        height: childrenRect.height
    }
}
