import QtQuick
import Norvane.Core as Core

// A part of the Settings page that shows only under a condition: it comes in fading while it moves
// down from above its place, what lies below making room for it, and leaves the same way back. What
// it holds stays until it has left. Shown from the start, it simply stands there.
Item {
    id: slot

    property bool shown: false
    property int duration: 300
    // Off: it only fades, as a row that comes into a group does.
    property bool moves: true
    // Space kept under the content while it shows (the page's spacer after the group).
    property real bottomSpacing: 0
    default property alias content: holder.data
    // 1 while shown, 0 once gone; the animation runs between.
    property real progress: shown ? 1 : 0
    readonly property bool present: shown || progress > 0
    readonly property bool animating: move.running

    property bool animates: false
    Component.onCompleted: Qt.callLater(() => slot.animates = true)

    Behavior on progress {
        enabled: slot.animates
        NumberAnimation { id: move; duration: slot.duration; easing: Core.Animations.easeInOut }
    }

    visible: present
    clip: true
    implicitWidth: holder.childrenRect.width
    implicitHeight: (holder.childrenRect.height + bottomSpacing) * progress

    Item {
        id: holder
        width: slot.width
        height: childrenRect.height
        y: slot.moves ? -(1 - slot.progress) * height : 0
        opacity: slot.progress
    }
}
