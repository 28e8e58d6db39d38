import QtQuick

// Plain QML with the card's three animations every 4.3 s: a pointer that glides onto a switch in 1 s,
// shrinks while pressed, and fades out in 0.6 s as the switch turns off, on a card of the same size.
Rectangle {
    width: 900
    height: 700
    color: "#ececec"

    Rectangle {
        anchors.centerIn: parent
        width: 381
        height: 288
        radius: 8
        color: "#f8f8f8"
        border.width: 0.5
        border.color: "#d0d0d0"

        Item {
            id: row
            x: 10
            y: 60
            width: 360
            height: 70

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "#ffffff"
                Text { x: 70; y: 18; text: "Vistrel"; font.pixelSize: 13; font.weight: Font.DemiBold }
                Text { x: 70; y: 36; text: "1 item: 1 item affects all users"; font.pixelSize: 11; color: "#808080" }
            }
            Rectangle {
                id: knobTrack
                x: 310
                y: 25
                width: 38
                height: 22
                radius: 11
                color: pointer.on ? "#007aff" : "#d8d8d8"
                Rectangle { x: pointer.on ? 18 : 2; y: 2; width: 18; height: 18; radius: 9 }
            }
            Rectangle {
                id: pointer
                property bool on: false
                x: 50
                y: 20
                width: 14
                height: 20
                radius: 2
                color: "black"
                opacity: 0
                Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
        }

        SequentialAnimation {
            running: true
            loops: Animation.Infinite
            ScriptAction { script: { pointer.x = 50; pointer.y = 20; pointer.opacity = 1 } }
            PauseAnimation { duration: 300 }
            ParallelAnimation {
                NumberAnimation { target: pointer; property: "x"; to: 320; duration: 1000; easing.type: Easing.InOutQuad }
                NumberAnimation { target: pointer; property: "y"; to: 35; duration: 1000; easing.type: Easing.InOutQuad }
            }
            PauseAnimation { duration: 200 }
            ScriptAction { script: pointer.scale = 0.8 }
            PauseAnimation { duration: 200 }
            ScriptAction { script: { pointer.scale = 1; pointer.on = true } }
            PauseAnimation { duration: 2000 }
            ScriptAction { script: pointer.on = false }
            NumberAnimation { target: pointer; property: "opacity"; to: 0; duration: 600; easing.type: Easing.OutQuad }
        }
    }
}
