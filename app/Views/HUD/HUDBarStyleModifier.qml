import QtQuick
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Views

// A HUD control's look by its state: the grey background blended over what lies behind the control
// (`behind`, the bar's background), at the opacity the state gives, cut to the look's corners; and the
// foreground colour its content takes. In the material look the grey lies on the ultra-thin material,
// which the opacity fades with it.
Item {
    id: root

    property bool isHovered: false
    property bool isPressed: false
    property bool isSelected: false
    property bool glass: false
    property Item behind: null

    readonly property bool dark: Core.Palette.isDark
    readonly property real strength: HUDBarStyle.backgroundOpacity(dark, isHovered, isPressed, isSelected)
    readonly property color foreground: HUDBarStyle.foreground(dark, isPressed)
    readonly property bool showsMaterial: !glass && strength > 0 && behind !== null

    ShaderEffectSource {
        id: capture
        anchors.fill: parent
        visible: false
        live: root.strength > 0
        hideSource: false
        sourceItem: root.strength > 0 ? root.behind : null
        // Taken again whenever the state changes or the item moves in its group or the group in the row
        // (mapToItem alone is not re-evaluated when the row's layout changes).
        sourceRect: root.behind && root.strength > 0
                    ? (root.width, root.height, root.parent.x, root.parent.parent.x,
                       root.mapToItem(root.behind, 0, 0, root.width, root.height))
                    : Qt.rect(0, 0, 0, 0)
        // The material's own copy follows only its size: handing it the backdrop again makes it look anew.
        onSourceRectChanged: {
            material.backdrop = null
            material.backdrop = Qt.binding(() => root.showsMaterial ? root.behind : null)
        }
    }

    VisualEffectView {
        id: material
        objectName: "itemMaterial"
        anchors.fill: parent
        // Drawn only through the background below, which hides it.
        visible: root.showsMaterial
        material: 26
        blendingMode: 1
        materialState: 1
        backdrop: root.showsMaterial ? root.behind : null
    }

    ShaderEffectSource {
        id: materialCapture
        anchors.fill: parent
        visible: false
        live: root.showsMaterial
        hideSource: true
        sourceItem: root.showsMaterial ? material : null
    }

    ShaderEffect {
        objectName: "itemBackground"
        anchors.fill: parent
        visible: root.strength > 0 && root.behind !== null
        property variant source: capture
        property variant under: root.showsMaterial ? materialCapture : capture
        property real grey: HUDBarStyle.backgroundWhite(root.dark)
        property real strength: root.strength
        property real mode: HUDBarStyle.blendMode(root.dark)
        property real radius: HUDBarStyle.cornerRadius(root.glass)
        property size itemSize: Qt.size(width, height)
        fragmentShader: "qrc:/qt/qml/Vistrel/Views/HUD/shaders/hudItemBackground.frag.qsb"
    }
}
