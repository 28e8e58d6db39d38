import QtQuick
import Vistrel.UI

// The discover design over its sample content: with fixture pictures under three of every four image
// keys (`thumbnails`) or with none (`patterns`).
Item {
    id: page

    property string variant
    property var artwork
    property var eventLog
    property real scrollY
    property real heroPage

    width: 1200
    height: 2480

    NewDiscoverDesignView {
        anchors.fill: parent
        // Scrolled once the sections are laid out (an offset set earlier is put back within the empty content).
        onContentHeightChanged: contentY = Math.max(0, Math.min(page.scrollY, contentHeight - height))
    }
}
