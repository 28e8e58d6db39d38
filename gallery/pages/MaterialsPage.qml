import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// Three materials blending within the window over stripes: 200 × 120 each at (40, 60), (280, 60), (520, 60).
Rectangle {
    id: page

    property bool animated: false

    width: 760
    height: 240
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Stripes {
        id: stripes
        anchors.fill: parent
        animated: page.animated
    }

    Repeater {
        model: [25, 26, 13]

        VisualEffectView {
            objectName: "material-" + modelData
            x: 40 + index * 240
            y: 60
            width: 200
            height: 120
            material: modelData
            // Active whatever the window: a test display has no window manager to activate it.
            materialState: 1
            backdrop: stripes

            Text {
                anchors.centerIn: parent
                text: "material " + modelData
                // Material 13 is dark in both appearances.
                color: modelData === 13 ? "white" : Core.Palette.label
                font.pixelSize: 14
            }
        }
    }
}
