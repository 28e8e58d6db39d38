import QtQuick
import Vistrel.UI

// A HUD symbol that replaces itself with a short cross-fade and scale when its name changes.
Item {
    id: root

    property string name
    property color color: "white"
    property real pointSize: 14

    implicitHeight: pointSize

    SymbolImage {
        id: symbol
        objectName: "symbol"
        anchors.centerIn: parent
        width: root.pointSize
        height: root.pointSize
        pointSize: root.pointSize
        color: root.color
        name: root.name
    }

    onNameChanged: replace.restart()

    SequentialAnimation {
        id: replace
        ParallelAnimation {
            NumberAnimation { target: symbol; property: "opacity"; from: 0; to: 1; duration: 130 }
            NumberAnimation { target: symbol; property: "scale"; from: 0.6; to: 1; duration: 130; easing.type: Easing.OutQuad }
        }
    }
}
