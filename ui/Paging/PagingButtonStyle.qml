import QtQuick
import QtQuick.Controls
import Norvane.Core as Core

// A small plate of the regular material (a blurred, tinted copy of `backdrop`, what lies behind the
// button) that fills with the accent colour under the pointer, its label turning from secondary to
// primary, both over 0.15 s.
AbstractButton {
    id: button

    property Item backdrop: null
    readonly property bool isHovered: hover.hovered
    property color foreground: isHovered ? Core.Palette.label : Core.Palette.secondaryLabel

    implicitWidth: contentItem ? contentItem.implicitWidth + leftPadding + rightPadding : 0
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    hoverEnabled: false

    HoverHandler {
        id: hover
    }

    background: Item {
        Core.VisualEffectView {
            objectName: "material"
            anchors.fill: parent
            cornerRadius: 6
            materialState: 1
            backdrop: button.backdrop
        }

        Rectangle {
            objectName: "tint"
            anchors.fill: parent
            radius: 6
            color: Core.Palette.controlAccent
            opacity: button.isHovered ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }

    Behavior on foreground {
        ColorAnimation {
            duration: 150
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
}
