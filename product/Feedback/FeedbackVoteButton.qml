import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// The vote column of a topic card or an item row: the arrow over the count, a tint while hovered,
// the whole padded box taking clicks.
Item {
    id: button

    property bool voted: false
    property var count: 0
    property real arrowSize: 12
    property real countSize: 16
    property real columnWidth: 40
    readonly property bool hovered: area.containsMouse
    readonly property color tone: voted ? Core.Palette.controlAccent : Core.Palette.secondaryLabel
    signal vote()

    objectName: "voteButton"
    implicitWidth: columnWidth
    implicitHeight: column.implicitHeight + 8

    Rectangle {
        objectName: "voteTint"
        anchors.fill: parent
        radius: 6
        antialiasing: true
        color: Qt.rgba(button.tone.r, button.tone.g, button.tone.b, 0.12)
        // Only the hover fades, on the toolkit's ease-out; a vote changes the tone at once.
        opacity: area.containsMouse ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 2

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "arrowtriangle.up.fill"
            width: button.arrowSize
            height: button.arrowSize
            pointSize: button.arrowSize
            weight: SymbolImage.Bold
            color: button.tone
        }
        Text {
            objectName: "voteCount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("%1").arg(button.count)
            textFormat: Text.PlainText
            font.pixelSize: button.countSize
            font.bold: true
            color: button.voted ? Core.Palette.controlAccent : Core.Palette.label
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.vote()
    }
}
