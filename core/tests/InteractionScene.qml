import QtQuick
import Norvane.Core

Rectangle {
    width: 400
    height: 300
    color: "white"

    AppKitInteractionView {
        objectName: "raw"
        x: 20
        y: 20
        width: 200
        height: 100
    }

    InteractiveView {
        id: button
        objectName: "button"
        x: 20
        y: 160
        width: 200
        height: 100

        property var events: []

        onHoveredChanged: hovered => events.push(hovered ? "hover" : "unhover")
        onPressedChanged: pressed => events.push(pressed ? "press" : "release")
        onTapped: events.push("tap")

        Rectangle {
            anchors.fill: parent
            color: "grey"
        }
    }
}
