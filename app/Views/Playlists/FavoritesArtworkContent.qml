import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// The Favorites playlist's artwork: a dark diagonal gradient with a white-to-grey star half as wide as
// the frame, centred.
Item {
    id: root

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.14, 0.13, 0.24, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.07, 0.067, 0.12, 1) }
        }
    }

    // The star's shape masks the gradient; the painted symbol is drawn only through it.
    Item {
        id: star
        anchors.centerIn: parent
        width: root.width / 2
        height: width
        visible: false
        SymbolImage {
            objectName: "favoritesStar"
            anchors.fill: parent
            name: "star.fill"
            color: "white"
        }
    }
    LinearGradient {
        anchors.fill: star
        source: star
        start: Qt.point(0, 0)
        end: Qt.point(0, height)
        gradient: Gradient {
            GradientStop { position: 0; color: "white" }
            GradientStop { position: 1; color: Qt.rgba(0.72, 0.72, 0.72, 1) }
        }
    }
}
