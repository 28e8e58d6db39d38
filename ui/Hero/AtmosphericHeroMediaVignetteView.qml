import QtQuick
import Vistrel.UI

// The darkening over the hero media, also the carousel's edge vignette: from the top, from the leading
// edge (solid across the leading inset, which it reaches under) and from the trailing edge. Takes no
// pointer input.
Item {
    id: vignette

    property real leadingInset: 0
    readonly property real insetWidth: Math.max(0, leadingInset)
    readonly property real fullWidth: Math.max(1, width)

    enabled: false

    HeroPagingModel {
        id: shade
    }

    Item {
        x: -vignette.insetWidth
        width: vignette.fullWidth + vignette.insetWidth
        height: vignette.height

        // Only as tall as the darkening: below 34 % it is clear, and llvmpipe would blend it over the
        // playing media every frame all the same.
        Rectangle {
            width: parent.width
            height: 0.34 * parent.height
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.22) }
                GradientStop { position: 1; color: "transparent" }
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
