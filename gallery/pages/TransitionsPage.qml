import QtQuick
import Norvane.Core

// The blur transition on its way: two black bars with a white gap on white, 200 × 100 each, at (40, 40)
// and (300, 40). The left one stands still; the right one is inserted at start with a slow blur
// transition, so the screenshot catches it part of the way, still blurred.
Rectangle {
    id: page
    width: 540
    height: 180
    color: "#ffffff"

    component Bars: Item {
        width: 200
        height: 100
        Rectangle { width: 90; height: 100; color: "black" }
        Rectangle { x: 110; width: 90; height: 100; color: "black" }
    }

    Bars {
        objectName: "still"
        x: 40
        y: 40
    }

    Bars {
        id: entering
        objectName: "entering"
        x: 300
        y: 40
        visible: false
    }

    states: State {
        name: "shown"
        PropertyChanges { target: entering; visible: true }
    }
    transitions: BlurTransition {
        view: entering
        duration: 8000
    }

    Component.onCompleted: state = "shown"
}
