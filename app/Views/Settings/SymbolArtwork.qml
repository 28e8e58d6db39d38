import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// One large symbol, 90 × 90, composited as one group with a soft shadow: black at 0.35, radius 10,
// 2 below. With two `gradient` colours the symbol is filled from the first at its top to the second at
// its bottom; otherwise with `color`.
Item {
    id: artwork

    property string systemName
    property color color: "white"
    property var gradient: []
    readonly property bool graded: gradient && gradient.length >= 2

    implicitWidth: 90
    implicitHeight: 90

    Item {
        id: shape
        anchors.fill: parent
        visible: !artwork.graded
        SymbolImage {
            anchors.fill: parent
            name: artwork.systemName
            pointSize: 90
            weight: SymbolImage.Light
            color: artwork.graded ? "white" : artwork.color
        }
    }
    LinearGradient {
        anchors.fill: parent
        visible: artwork.graded
        source: shape
        start: Qt.point(0, 0)
        end: Qt.point(0, height)
        gradient: Gradient {
            GradientStop { position: 0; color: artwork.graded ? artwork.gradient[0] : "transparent" }
            GradientStop { position: 1; color: artwork.graded ? artwork.gradient[1] : "transparent" }
        }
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
