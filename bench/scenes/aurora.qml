import QtQuick
import Norvane.Product

// The product's aurora: 1000 × 650, four spots, a step every 10 s.
Rectangle {
    property bool shown: true

    width: 1000
    height: 650
    color: "black"

    AuroraView {
        anchors.fill: parent
        visible: parent.shown
        spots: ["#ff2d55", "#5856d6", "#34c759", "#ffcc00"]
        speed: 0.1
    }
}
