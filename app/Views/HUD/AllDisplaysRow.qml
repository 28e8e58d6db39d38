import QtQuick
import Norvane.Core as Core

// The mirrored queue's row: the display row's layout with an inert main area, the two-display badge
// always in the accent colour, and the status line always accented.
DisplayItemRow {
    name: qsTr("All Displays")
    symbol: "display.2"
    symbolSize: 12
    togglable: false
    statusColor: Core.Palette.controlAccent
}
