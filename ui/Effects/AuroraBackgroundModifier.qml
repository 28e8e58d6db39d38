import QtQuick
import Vistrel.UI

// Any content with the tinted aurora laid behind it, filling the whole area the content is given:
// place the content inside. The six values are the aurora's.
Item {
    id: modifier

    required property real intensity
    required property real widthFactor
    required property real heightFactor
    required property real verticalOffset
    required property real feather
    required property real leadingInset
    property alias behindWindow: aurora.behindWindow
    default property alias content: holder.data

    TintedAuroraView {
        id: aurora
        objectName: "aurora"
        anchors.fill: parent
        intensity: modifier.intensity
        widthFactor: modifier.widthFactor
        heightFactor: modifier.heightFactor
        verticalOffset: modifier.verticalOffset
        feather: modifier.feather
        leadingInset: modifier.leadingInset
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
