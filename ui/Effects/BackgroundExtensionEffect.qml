import QtQuick

// Fills the bands beside `source` with mirrored copies of its edges: `leading` points to its left and
// `trailing` to its right, over its height, each band the source's edge seen in a mirror (a band wider
// than the source mirrors all of it). Lay it over the source, in the same place and size; it takes no
// pointer input. An owner that knows a band lies off screen clears `leadingShown` or `trailingShown`, and
// that band's copy is not drawn at all (each drawn band is redrawn whenever the source changes).
Item {
    id: extension

    property Item source: null
    property real leading: 0
    property real trailing: 0
    property bool leadingShown: true
    property bool trailingShown: true
    readonly property real leadingWidth: Math.min(Math.max(leading, 0), width)
    readonly property real trailingWidth: Math.min(Math.max(trailing, 0), width)

    enabled: false

    ShaderEffectSource {
        objectName: "leadingExtension"
        visible: extension.source !== null && extension.leadingShown && extension.leadingWidth >= 1
        sourceItem: visible ? extension.source : null
        sourceRect: Qt.rect(0, 0, extension.leadingWidth, extension.height)
        x: -extension.leadingWidth
        width: extension.leadingWidth
        height: extension.height
        transform: Scale { origin.x: extension.leadingWidth / 2; xScale: -1 }
    }

    ShaderEffectSource {
        objectName: "trailingExtension"
        visible: extension.source !== null && extension.trailingShown && extension.trailingWidth >= 1
        sourceItem: visible ? extension.source : null
        sourceRect: Qt.rect(extension.width - extension.trailingWidth, 0, extension.trailingWidth, extension.height)
        x: extension.width
        width: extension.trailingWidth
        height: extension.height
        transform: Scale { origin.x: extension.trailingWidth / 2; xScale: -1 }
    }
}
