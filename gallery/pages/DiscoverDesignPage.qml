import QtQuick
import Vistrel.UI

// The discover design over its sample content: with fixture pictures under three of every four image
// keys (`thumbnails`) or with none (`patterns`).
Item {
    property string variant
    property var artwork
    property var eventLog
    property real scrollY
    property real heroPage

    width: 1200
    height: 2480

    NewDiscoverDesignView {
        anchors.fill: parent
        contentY: parent.scrollY
    }
}
