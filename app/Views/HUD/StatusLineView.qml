import QtQuick
import Vistrel.UI

// The second line of a display row: "repeat" and the mode's title, a dot, then "shuffle" and
// "Shuffled", each part where the status says so.
Row {
    id: root

    property var status: ({})
    property color color: "gray"

    visible: status.shown === true
    spacing: 3

    component Glyph: SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        pointSize: 9
        weight: SymbolImage.Medium
        color: root.color
    }
    component Caption: Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: root.color
    }

    Glyph { name: "repeat"; visible: root.status.showsMode === true }
    Caption { objectName: "modeTitle"; text: root.status.modeTitle || ""; visible: root.status.showsMode === true }
    Caption { objectName: "dot"; text: "·"; visible: root.status.showsDot === true }
    Glyph { name: "shuffle"; visible: root.status.showsShuffle === true }
    Caption { text: qsTr("Shuffled"); visible: root.status.showsShuffle === true }
}
