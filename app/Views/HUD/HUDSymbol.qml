import QtQuick
import Vistrel.UI

// A HUD symbol that replaces itself when its name changes: the old symbol shrinks and fades out while the
// new one grows and fades in, at one and a half times the effect's speed.
Item {
    id: root

    property string name
    property color color: "white"
    property real pointSize: 14
    property int weight: SymbolImage.Regular

    // The symbol shown before the latest change, until the replacement has run.
    property string shownName: ""
    readonly property int replaceDuration: 130

    implicitHeight: pointSize

    component Glyph: SymbolImage {
        anchors.centerIn: parent
        width: root.pointSize
        height: root.pointSize
        pointSize: root.pointSize
        weight: root.weight
        color: root.color
    }

    Glyph {
        id: outgoing
        objectName: "outgoingSymbol"
        opacity: 0
        visible: opacity > 0
    }

    Glyph {
        id: symbol
        objectName: "symbol"
        name: root.name
    }

    Component.onCompleted: shownName = name
    onNameChanged: {
        outgoing.name = shownName
        shownName = name
        replace.restart()
    }

    ParallelAnimation {
        id: replace
        NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: root.replaceDuration }
        NumberAnimation { target: outgoing; property: "scale"; from: 1; to: 0.6; duration: root.replaceDuration; easing.type: Easing.InQuad }
        NumberAnimation { target: symbol; property: "opacity"; from: 0; to: 1; duration: root.replaceDuration }
        NumberAnimation { target: symbol; property: "scale"; from: 0.6; to: 1; duration: root.replaceDuration; easing.type: Easing.OutQuad }
    }
}
