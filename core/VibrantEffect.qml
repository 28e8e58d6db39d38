import QtQuick
import Norvane.Core

// Content blended with the backdrop behind it by the Vibrant rule: lighten in the dark, darken in the
// light, plain when transparency is reduced or contrast increased.
Item {
    id: root

    property Item content: null
    property Item backdrop: null
    property bool reduceTransparency: false
    property bool increasedContrast: false
    property bool dark: false

    ShaderEffect {
        anchors.fill: parent
        property variant source: ShaderEffectSource { sourceItem: root.content; hideSource: true }
        property variant backdrop: ShaderEffectSource {
            sourceItem: root.backdrop
            sourceRect: root.backdrop ? root.mapToItem(root.backdrop, 0, 0, root.width, root.height)
                                      : Qt.rect(0, 0, 0, 0)
        }
        property int mode: VibrantRule.blendMode(root.reduceTransparency, root.increasedContrast, root.dark)
        fragmentShader: "qrc:/qt/qml/Norvane/Core/shaders/vibrant.frag.qsb"
    }
}
