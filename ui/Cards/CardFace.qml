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
    // Whether the band may ever show: its frost reads the image's mipmap levels, which a texture only
    // gets when it is made.
    property bool frosts: false
    readonly property int status: image.status
    readonly property bool ready: image.status === Image.Ready

    Image {
        id: image
        anchors.fill: parent
        visible: false
        source: face.source
        asynchronous: true
        mipmap: face.frosts
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(Math.ceil(face.width * Screen.devicePixelRatio),
                            Math.ceil(face.height * Screen.devicePixelRatio))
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
        property real pixelRatio: Screen.devicePixelRatio
        fragmentShader: face.darkensTop || face.bandStrength > 0
                        ? "qrc:/qt/qml/Vistrel/UI/shaders/cardFace.frag.qsb"
                        : "qrc:/qt/qml/Vistrel/UI/shaders/cardFaceFlat.frag.qsb"
    }
}
