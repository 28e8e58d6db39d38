import QtQuick
import Vistrel.Views

// 200 cards scrolling under the HUD bar in one look, or under an opaque rectangle of the bar's size.
Rectangle {
    id: root

    property string look: "material"
    readonly property bool opaque: look === "opaque"
    readonly property alias cards: cards

    width: 1280
    height: 720
    color: "#1c1c1e"

    GridView {
        id: cards
        objectName: "cards"
        anchors.fill: parent
        anchors.margins: 24
        cellWidth: 206
        cellHeight: 134
        interactive: false
        model: 200
        delegate: Rectangle {
            required property int index
            width: 190
            height: 118
            radius: 12
            color: Qt.hsla((index % 24) / 24, 0.55, 0.5, 1)
            Text {
                anchors.centerIn: parent
                text: parent.index
                color: "white"
                font.pixelSize: 20
            }
        }
    }

    HUDBar {
        id: hud
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 16 }
        height: 54
        visible: !root.opaque
        backdrop: cards
        look: root.opaque ? "material" : root.look
    }
    Rectangle {
        visible: root.opaque
        x: hud.row.x
        y: hud.y + hud.row.y
        width: hud.row.width
        height: hud.row.height
        color: "#2c2c2e"
    }
}
