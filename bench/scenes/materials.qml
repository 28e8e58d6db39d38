import QtQuick
import "../../gallery/pages"
import Norvane.Core

// Three materials over sliding stripes.
Rectangle {
    width: 760
    height: 240
    color: "white"

    Stripes {
        id: stripes
        anchors.fill: parent
        animated: true
    }

    Repeater {
        model: [25, 26, 13]

        VisualEffectView {
            x: 40 + index * 240
            y: 60
            width: 200
            height: 120
            material: modelData
            materialState: 1
            backdrop: stripes
        }
    }
}
