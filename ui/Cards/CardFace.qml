import QtQuick
import Vistrel.UI

// An image scaled to fill and cropped to a rounded rectangle in one shader pass, with the card's top
// darkening and frosted band; decoded off the GUI thread at the size it is shown.
Item {
    id: face

    property url source
    property real cornerRadius: 0
    property bool darkensTop: false
    property real bandStart: 1
    property real bandEnd: 1
    property bool bandEasesOut: false
    property real bandStrength: 0
    property real bandTint: 0
    readonly property int status: image.status
    readonly property bool ready: image.status === Image.Ready

    Image {
        id: image
        anchors.fill: parent
        visible: false
        source: face.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(Math.ceil(face.width * Screen.devicePixelRatio),
                            Math.ceil(face.height * Screen.devicePixelRatio))
    }

    // The face as drawn, with a mipmap, while the band shows: the frost reads the level whose texels are
    // as wide as its taps' spacing. The image itself keeps no mipmap, so a face without the band reads
    // a plain texture.
    ShaderEffectSource {
        id: frostLayer
        visible: false
        sourceItem: face.bandStrength > 0 ? image : null
        mipmap: true
    }

    ShaderEffect {
        anchors.fill: parent
        visible: face.ready
        property variant source: image
        property size size: Qt.size(width, height)
        property real cornerRadius: face.cornerRadius
        property rect crop: ImageFill.crop(Qt.size(image.implicitWidth, image.implicitHeight),
                                           Qt.size(width, height))
        property real darkening: face.darkensTop ? 1 : 0
        property real bandStart: face.bandStart
        property real bandEnd: face.bandEnd
        property real bandEaseOut: face.bandEasesOut ? 1 : 0
        property real bandStrength: face.bandStrength
        property real bandTint: face.bandTint
        property variant frost: frostLayer.sourceItem ? frostLayer : image
        property real frostTexelsPerPoint: Screen.devicePixelRatio
        fragmentShader: face.darkensTop || face.bandStrength > 0
                        ? "qrc:/qt/qml/Vistrel/UI/shaders/cardFace.frag.qsb"
                        : "qrc:/qt/qml/Vistrel/UI/shaders/cardFaceFlat.frag.qsb"
    }
}
