import QtQuick
import Norvane.Core as Core
import Vistrel.Views

// The HUD bar alone over a sample page: a grid of coloured cards above a plain strip, so that what the
// bar blends over is easy to read.
Rectangle {
    id: root

    property string look: "material"

    width: 1280
    height: 720
    color: Core.Palette.isDark ? "#1c1c1e" : "#ececec"

    Item {
        id: page
        objectName: "samplePage"
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: root.color
        }
        Grid {
            x: 24
            y: 24
            columns: 6
            spacing: 16
            Repeater {
                model: 24
                Rectangle {
                    required property int index
                    width: 190
                    height: 118
                    radius: 12
                    color: Qt.hsla(index / 24, 0.55, 0.5, 1)
                }
            }
        }
    }

    HUDBar {
        id: hud
        objectName: "hud"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 16 }
        height: 54
        backdrop: page
        look: root.look
    }
}
