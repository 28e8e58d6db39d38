import QtQuick

// The darkening over the hero media: from the top, from the leading edge (solid across the leading
// inset) and from the trailing edge. Takes no pointer input.
Item {
    id: vignette

    property real leadingInset: 0
    readonly property real insetWidth: Math.max(leadingInset, 0)
    readonly property real usableWidth: Math.max(width, 1)
    readonly property real edge: 0.42 * usableWidth
    readonly property real leadingWidth: Math.max(1, edge + insetWidth)
    readonly property real solidStop: Math.min(Math.max(insetWidth / leadingWidth, 0.001), 0.95)

    enabled: false

    Item {
        x: -vignette.insetWidth
        width: vignette.usableWidth + vignette.insetWidth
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
            width: vignette.leadingWidth
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.26) }
                GradientStop { position: vignette.solidStop; color: Qt.rgba(0, 0, 0, 0.26) }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: Math.max(1, vignette.edge)
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.24) }
            }
        }
    }
}
