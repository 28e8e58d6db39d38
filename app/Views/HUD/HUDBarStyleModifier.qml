import QtQuick
import Norvane.Core as Core
import Vistrel.Views

// A HUD control's look by its state: the grey background blended over what lies behind the control
// (`behind`, the bar's background), at the opacity the state gives, cut to the look's corners; and the
// foreground colour its content takes.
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
    }

    ShaderEffect {
        objectName: "itemBackground"
        anchors.fill: parent
        visible: root.strength > 0 && root.behind !== null
        property variant source: capture
        property real grey: HUDBarStyle.backgroundWhite(root.dark)
        property real strength: root.strength
        property real mode: HUDBarStyle.blendMode(root.dark)
        property real radius: HUDBarStyle.cornerRadius(root.glass)
        property size itemSize: Qt.size(width, height)
        fragmentShader: "qrc:/qt/qml/Vistrel/Views/HUD/shaders/hudItemBackground.frag.qsb"
    }
}
