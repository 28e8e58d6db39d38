import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// One large symbol, 90 × 90, composited as one group with a soft shadow: black at 0.35, radius 10,
// 2 below.
Item {
    id: artwork

    property string systemName
    property color color: "white"

    implicitWidth: 90
    implicitHeight: 90

    SymbolImage {
        id: symbol
        anchors.fill: parent
        name: artwork.systemName
        pointSize: 90
        color: artwork.color
    }
    layer.enabled: true
    layer.effect: DropShadow {
        color: Qt.rgba(0, 0, 0, 0.35)
        radius: 10
        samples: 21
        verticalOffset: 2
        transparentBorder: true
    }
}
