import QtQuick

// The plain button form of a HUD control: at least 28 px tall.
HUDBarItem {
    implicitHeight: Math.max(28, childrenRect.height)
}
