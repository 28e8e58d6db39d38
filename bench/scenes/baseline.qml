import QtQuick
import "../../gallery/pages"
import Qt5Compat.GraphicalEffects

// The same scene in plain QML: a copy of the backdrop, a blur and a tint per panel.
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
        model: [36, 48, 50]

        Item {
            x: 40 + index * 240
            y: 60
            width: 200
            height: 120

            ShaderEffectSource {
                id: copy
                anchors.fill: parent
                visible: false
                live: true
                sourceItem: stripes
                sourceRect: Qt.rect(parent.x, parent.y, parent.width, parent.height)
            }

            FastBlur {
                anchors.fill: parent
                source: copy
                radius: modelData
            }

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0.98, 0.98, 0.98, 0.6)
            }
        }
    }
}
