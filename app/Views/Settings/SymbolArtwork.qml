import QtQuick
import Vistrel.UI

// One large symbol, 90 × 90, with a soft shadow below it.
Item {
    id: artwork

    property string systemName
    property color color: "white"

    implicitWidth: 90
    implicitHeight: 90

    SymbolImage {
        anchors.fill: parent
        anchors.topMargin: 2
        name: artwork.systemName
        pointSize: 90
        color: Qt.rgba(0, 0, 0, 0.35)
        opacity: 0.6
    }
    SymbolImage {
        anchors.fill: parent
        name: artwork.systemName
        pointSize: 90
        color: artwork.color
    }
}
