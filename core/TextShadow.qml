import QtQuick

// A soft drop shadow for text and small shapes, as a layer's effect: `layer.effect: TextShadow {}`.
// The shadow reaches a few pixels past the layer. Built with the toolkit: no shader made at run time.
Item {
    id: root

    property var source
    property color color: Qt.rgba(0, 0, 0, 0.28)
    property real verticalOffset: 1
    property real horizontalOffset: 0

    readonly property real reach: 4 + Math.abs(verticalOffset) + Math.abs(horizontalOffset)

    ShaderEffect {
        x: -root.reach
        y: -root.reach
        width: root.width + 2 * root.reach
        height: root.height + 2 * root.reach

        readonly property var source: root.source
        readonly property size size: Qt.size(root.width, root.height)
        readonly property real reach: root.reach
        // Taps 1.2 px apart: with the texels they blend, about a Gaussian of deviation 1.2.
        readonly property real spread: 1.2
        readonly property point offset: Qt.point(root.horizontalOffset, root.verticalOffset)
        readonly property color colour: root.color

        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/textShadow.frag.qsb"
    }
}
