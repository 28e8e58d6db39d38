import QtQuick
import Vistrel.UI

// One line of warning in red on a faint red ground.
Rectangle {
    id: root

    required property string message

    implicitHeight: row.implicitHeight + 8
    radius: 4
    color: Qt.rgba(1, 0.23, 0.19, 0.1)

    Row {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 8; rightMargin: 8 }
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamationmark.triangle.fill"
            color: "#FF3B30"
            pointSize: 11
            width: 12; height: 12
        }
        Text {
            width: row.width - 18
            anchors.verticalCenter: parent.verticalCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#FF3B30"
            font.pixelSize: 11
        }
    }
}
