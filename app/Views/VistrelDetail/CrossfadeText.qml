import QtQuick
import Norvane.Core as Core

// A text whose content, while `fades` is set, changes over 0.3 s on the ease-in-out curve: the old text
// fades out over the new one fading in. Other changes show at once.
Item {
    id: view

    property string text
    property bool fades: false
    property alias font: incoming.font
    property alias color: incoming.color
    property alias wrapMode: incoming.wrapMode
    // The old text is still on screen.
    readonly property bool fading: outgoing.visible

    implicitWidth: incoming.implicitWidth
    implicitHeight: incoming.implicitHeight

    Behavior on text {
        enabled: view.fades
        SequentialAnimation {
            ScriptAction { script: outgoing.text = view.text }
            PropertyAction {}
            ParallelAnimation {
                NumberAnimation {
                    target: outgoing
                    property: "opacity"
                    from: 1
                    to: 0
                    duration: 300
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Core.Animations.easeInOutBezier
                }
                NumberAnimation {
                    target: incoming
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: 300
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Core.Animations.easeInOutBezier
                }
            }
        }
    }

    Text {
        id: outgoing
        objectName: "outgoingText"
        width: view.width
        visible: opacity > 0
        opacity: 0
        textFormat: Text.PlainText
        font: incoming.font
        color: incoming.color
        wrapMode: incoming.wrapMode
    }
    Text {
        id: incoming
        objectName: "incomingText"
        width: view.width
        text: view.text
        textFormat: Text.PlainText
    }
}
