import QtQuick

// A drop shadow of a rounded rectangle that shows only outside it, within three radii of its edge. Put
// it behind the view it belongs to, filling the same area. Drawn analytically in one pass: no layer and
// no shader built at run time.
Item {
    id: root

    property real cornerRadius: 0
    property color color: Qt.rgba(0, 0, 0, 0.3)
    property real radius: 8
    property real offsetX: 0
    property real offsetY: 0
    // Cast by the shape inset by a point and hidden over the shape inset by half a point; OuterShadowFlush
    // casts and hides at the shape's edge itself.
    property real casterInset: 1
    property real edgeInset: 0.5

    readonly property real reach: 3 * radius + Math.abs(offsetX) + Math.abs(offsetY) + 2

    ShaderEffect {
        x: -root.reach
        y: -root.reach
        width: root.width + 2 * root.reach
        height: root.height + 2 * root.reach
        visible: root.radius > 0 && root.color.a > 0

        readonly property size size: Qt.size(root.width, root.height)
        readonly property real reach: root.reach
        readonly property real cornerRadius: root.cornerRadius
        // A blur of this radius spreads as a Gaussian of this deviation.
        readonly property real deviation: (root.radius + 1) / 3.3333
        readonly property real limit: 3 * root.radius
        // Both as growths of the shape.
        readonly property real edgeGrow: -root.edgeInset
        readonly property real casterGrow: -root.casterInset
        readonly property point offset: Qt.point(root.offsetX, root.offsetY)
        readonly property color colour: root.color

        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/outerShadow.frag.qsb"
    }
}
