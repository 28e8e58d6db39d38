import QtQuick

// One direction of a Gaussian blur of `source` (a texture provider), with the toolkit's built shader:
// two of them, across then down, blur in both directions. `radius` is how many texels each side are
// read; the source's edge texels repeat beyond it. The result's colours are saturated by `saturation`
// (above 1 strengthens them), so that the last pass of a small blur does it at that size.
ShaderEffect {
    id: pass

    property var source
    property real deviation: 1
    property real radius: 2
    property bool vertical: false
    property real saturation: 1

    readonly property point texelStep: vertical ? Qt.point(0, 1 / Math.max(height, 1)) : Qt.point(1 / Math.max(width, 1), 0)
    readonly property real taps: Math.ceil(radius)

    fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/gaussianBlurPass.frag.qsb"
}
