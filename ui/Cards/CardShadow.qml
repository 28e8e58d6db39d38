import QtQuick

// The drop shadow of a rounded card, drawn analytically behind it (no offscreen pass): lay it over the
// card's frame.
ShaderEffect {
    id: shadow

    property real cornerRadius: 0
    property real blurRadius: 0
    property real offsetY: 0
    property color colour: "transparent"
    readonly property real margin: blurRadius + Math.abs(offsetY) + 1
    readonly property size size: Qt.size(parent ? parent.width : 0, parent ? parent.height : 0)

    x: -margin
    y: -margin
    width: size.width + 2 * margin
    height: size.height + 2 * margin
    visible: colour.a > 0.001
    fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/cardShadow.frag.qsb"
}
