import QtQuick
import Norvane.Product

// The product's aurora bands, 800 × 400 over black: `spots` four colours at 2 steps a second, `still`
// the same at speed 0, `red` one red spot at speed 0 (it fills only the middle 400-wide column).
Item {
    id: page

    property string variant: "spots"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 800
    height: 400

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    AuroraView {
        anchors.fill: parent
        spots: page.variant === "red" ? ["#ff0000"] : ["#ff2d55", "#5856d6", "#34c759", "#ffcc00"]
        speed: page.variant === "spots" ? 2 : 0
    }
}
