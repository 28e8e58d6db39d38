import QtQuick
import Vistrel.App
import Norvane.Core

// One sample wallpaper card: its gradient under a darkening scrim, its title, and a bright border and
// a slight enlargement while selected.
Item {
    id: card

    property bool isSelected: false
    property int index: 0

    objectName: "previewCard" + index
    implicitHeight: 78
    scale: isSelected ? 1.06 : 1

    OnboardingIllustrationGeometry {
        id: geometry
    }

    StopsGradient {
        anchors.fill: parent
        radius: 12
        stops: geometry.cardStops(card.index)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
        }
    }
    Text {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 9 }
        text: geometry.cardTitle(card.index)
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font.pixelSize: 9
        font.bold: true
        color: "white"
    }
    Rectangle {
        objectName: "cardBorder"
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: card.isSelected ? 2 : 1
        border.color: Qt.rgba(1, 1, 1, card.isSelected ? 0.88 : 0.14)
    }
}
