import QtQuick

// `source` with its colours saturated by `saturation` (above 1 strengthens them, which the stock
// effects cannot).
ShaderEffect {
    property variant source
    property real saturation: 1

    fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/saturation.frag.qsb"
}
