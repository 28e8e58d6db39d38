import QtQuick

// `source` seen through one of the atmosphere's fades ([kind, start, end, line], see
// AtmosphericHeroBackgroundModel); only the uniforms change while the page scrolls.
ShaderEffect {
    property variant source
    property var fadeValues: [0, 0, 0, 0]
    property vector4d fade: Qt.vector4d(fadeValues[0], fadeValues[1], fadeValues[2], fadeValues[3])

    fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/atmosphereMask.frag.qsb"
}
