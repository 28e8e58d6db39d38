import QtQuick
import Vistrel.UI

// The glow behind a whole window: the atmosphere base colour with the tinted aurora over it; a new leading
// inset glides the spot over 0.2 s. `widthFactor` and `heightFactor` stretch the spot. Content placed
// inside is drawn over the glow, which then lies behind it as its background.
Item {
    id: aurora

    property real leadingInset: 0
    property real intensity: 1
    property real widthFactor: 1
    property real heightFactor: 1
    property real verticalOffset: 0
    property real feather: 0.5
    property alias behindWindow: glow.behindWindow
    default property alias content: holder.data

    Rectangle {
        anchors.fill: parent
        color: AtmosphereBase.color
    }

    TintedAuroraView {
        id: glow
        anchors.fill: parent
        intensity: aurora.intensity
        widthFactor: aurora.widthFactor
        heightFactor: aurora.heightFactor
        verticalOffset: aurora.verticalOffset
        feather: aurora.feather
        leadingInset: aurora.leadingInset
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
