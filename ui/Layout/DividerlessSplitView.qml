import QtQuick
import QtQuick.Controls

// A split view whose panes touch: the handle has no thickness.
SplitView {
    handle: Item {
        implicitWidth: 0
        implicitHeight: 0
    }
}
