import QtQuick
import QtQuick.Controls

// Side-by-side columns, one per route; its controller inserts, moves and takes them.
SplitView {
    orientation: Qt.Horizontal
}
