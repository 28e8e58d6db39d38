import QtQuick
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// The borderless toolbar button: its content over a rounded fill that shows while the pointer is on it,
// blended plus-lighter (dark) or plus-darker (light) with the toolbar behind it.
Item {
    id: button

    default property alias content: contentRow.data
    property bool dark: Core.Palette.isDark
    readonly property color foreground: Core.Palette.label
    readonly property bool hovered: hover.hovered
    // The fill's opacity by state and colour scheme.
    readonly property real fillOpacity: hovered ? (dark ? 0.08 : 0.4) : 0
    // The unemphasised selected content background of each scheme.
    readonly property color fillColor: dark ? "#464646" : "#dcdcdc"
    // What the fill blends with: the bar of the toolbar the button sits in, if any.
    property Item backdrop: null

    signal clicked

    implicitWidth: contentRow.implicitWidth + 20
    implicitHeight: 28

    // Where the button lies on its backdrop; mapping is not a binding, so every move up the tree redoes it.
    property rect backdropRect: Qt.rect(0, 0, 0, 0)
    function placeOnBackdrop() {
        if (backdrop)
            backdropRect = mapToItem(backdrop, 0, 0, width, height)
    }
    onWidthChanged: placeOnBackdrop()
    onHeightChanged: placeOnBackdrop()
    Component.onCompleted: Qt.callLater(findBackdrop)
    function findBackdrop() {
        for (let ancestor = parent; ancestor && !backdrop; ancestor = ancestor.parent) {
            ancestor.xChanged.connect(placeOnBackdrop)
            ancestor.yChanged.connect(placeOnBackdrop)
            if (ancestor.toolbarBackdrop !== undefined)
                backdrop = ancestor.toolbarBackdrop
        }
        placeOnBackdrop()
    }

    ShaderEffectSource {
        id: behind
        sourceItem: button.backdrop
        sourceRect: button.backdropRect
        visible: false
    }
    ShaderEffect {
        objectName: "fill"
        anchors.fill: parent
        visible: button.backdrop !== null && button.fillOpacity > 0
        property variant behind: behind
        property color fillColor: button.fillColor
        property real fillOpacity: button.fillOpacity
        property real lighter: button.dark ? 1 : 0
        property size itemSize: Qt.size(width, height)
        property real cornerRadius: 6
        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/ToolbarButton.frag.qsb"
    }
    // Outside a toolbar there is nothing to blend with: a plain fill.
    Rectangle {
        anchors.fill: parent
        visible: button.backdrop === null
        radius: 6
        color: button.fillColor
        opacity: button.fillOpacity
    }

    Row {
        id: contentRow
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -0.5
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }
}
