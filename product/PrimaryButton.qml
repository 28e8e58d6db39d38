import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Vistrel.UI

// The main action of a panel: a 44-px bar over the whole width it is offered, a blue gradient with a
// white title, a faint border and a blue glow; it shrinks and darkens while pressed. Disabled, a quiet
// grey bar without glow. The whole bar takes clicks, also where the title draws nothing.
T.Button {
    id: control

    // Pressing darkens and shrinks only an enabled button.
    readonly property bool pressedLook: control.enabled && control.down

    implicitWidth: Math.max(implicitBackgroundWidth, label.implicitWidth)
    implicitHeight: 44
    padding: 0
    hoverEnabled: false
    focusPolicy: Qt.TabFocus
    font.pixelSize: TextStyles.title2
    font.weight: Font.DemiBold

    contentItem: Item {}

    background: Item {
        id: look

        implicitHeight: 44
        opacity: control.enabled ? 1 : 0.8
        scale: control.pressedLook ? 0.95 : 1
        Behavior on scale {
            NumberAnimation {
                duration: Animations.briefDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Animations.easeInOutBezier
            }
        }

        // The bar drawn with room around it for its glow, so that darkening keeps the glow too.
        Item {
            id: canvas

            readonly property real reach: 16

            anchors.fill: parent
            anchors.margins: -reach
            visible: false

            // The glow, drawn in one pass with a shader built with the program: a generated blur is
            // compiled on the first frame, which takes long on a software renderer.
            Item {
                x: canvas.reach
                y: canvas.reach
                width: look.width
                height: look.height
                CardShadow {
                    cornerRadius: 10
                    blurRadius: 6
                    offsetY: 3
                    colour: control.enabled ? control.faded(Palette.systemBlue, 0.3) : "transparent"
                }
            }

            Rectangle {
                objectName: "primaryButtonBar"
                x: canvas.reach
                y: canvas.reach
                width: look.width
                height: look.height
                radius: 10
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, control.enabled ? 0.08 : 0.04)
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: control.enabled ? Palette.systemBlue : control.faded(Palette.secondaryLabel, 0.22)
                    }
                    GradientStop {
                        position: 1
                        color: control.enabled ? control.faded(Palette.systemBlue, 0.8) : control.faded(Palette.secondaryLabel, 0.16)
                    }
                }

                Text {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width)
                    text: control.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: control.font
                    // Disabled, the title stays readable on the grey bar in either appearance.
                    color: control.enabled ? "white" : control.faded(Palette.label, 0.75)
                }
            }
        }

        BrightnessContrast {
            anchors.fill: canvas
            source: canvas
            brightness: control.pressedLook ? -0.2 : 0
            Behavior on brightness {
                NumberAnimation {
                    duration: Animations.briefDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }
        }
    }

    // A colour at an opacity: its alpha multiplied.
    function faded(color, opacity) {
        return Qt.rgba(color.r, color.g, color.b, color.a * opacity);
    }
}
