import QtQuick

// The atmosphere's artwork, transition material and boundary band, each seen through its fade
// ([kind, start, end, line], see AtmosphericHeroBackgroundModel) and composited in one pass: while the
// page scrolls only the fades, the tint and the shown rows move, and the three textures stay as they are.
ShaderEffect {
    property variant artwork
    property variant material
    property variant band
    property var artworkFadeValues: [0, 0, 0, 0]
    property var materialFadeValues: [0, 0, 0, 0]
    property var bandFadeValues: [1, 0, 0, 0]
    property vector4d artworkFade: Qt.vector4d(artworkFadeValues[0], artworkFadeValues[1], artworkFadeValues[2],
                                               artworkFadeValues[3])
    property vector4d materialFade: Qt.vector4d(materialFadeValues[0], materialFadeValues[1],
                                                materialFadeValues[2], materialFadeValues[3])
    property vector4d bandFade: Qt.vector4d(bandFadeValues[0], bandFadeValues[1], bandFadeValues[2],
                                            bandFadeValues[3])
    // Over the material, which then shows at `materialOpacity`.
    property color tintColor: "transparent"
    property real tintOpacity: 1
    readonly property real tintAlpha: tintColor.a * tintOpacity
    // Premultiplied, as the textures are.
    property vector4d tint: Qt.vector4d(tintColor.r * tintAlpha, tintColor.g * tintAlpha, tintColor.b * tintAlpha,
                                        tintAlpha)
    property real materialOpacity: 1
    // The rows of the textures (from `shownTop` to `shownBottom`, in unit height) that this item covers:
    // its owner places it over those alone, where a fade lets something through.
    property real shownTop: 0
    property real shownBottom: 1
    property vector2d shownRows: Qt.vector2d(shownTop, shownBottom - shownTop)

    // A row of vertices every two pixels: the fades are straight between them, as near as the eye sees.
    mesh: GridMesh { resolution: Qt.size(1, Math.max(1, Math.ceil(height / 2))) }
    vertexShader: "qrc:/qt/qml/Vistrel/UI/shaders/atmosphereComposite.vert.qsb"
    fragmentShader: "qrc:/qt/qml/Vistrel/UI/shaders/atmosphereComposite.frag.qsb"
}
