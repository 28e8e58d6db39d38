import QtQuick
import Vistrel.UI

// A fixed darkening of the hero's top edge and both sides; the leading shade reaches under the leading
// inset and stays solid over it.
Item {
    id: vignette

    property real leadingInset: 0
    readonly property real insetWidth: Math.max(0, leadingInset)
    readonly property real fullWidth: Math.max(1, width)

    HeroPagingModel {
        id: shade
    }

    Item {
        x: -vignette.insetWidth
        width: vignette.fullWidth + vignette.insetWidth
        height: vignette.height

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.22) }
                GradientStop { position: 0.34; color: "transparent" }
            }
        }

        Rectangle {
            width: shade.vignetteLeadingWidth(vignette.fullWidth, vignette.insetWidth)
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.26) }
                GradientStop {
                    position: shade.vignetteLeadingSolidStop(vignette.fullWidth, vignette.insetWidth)
                    color: Qt.rgba(0, 0, 0, 0.26)
                }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: Math.max(1, 0.42 * vignette.fullWidth)
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.24) }
            }
        }
    }
}
