import QtQuick
import Vistrel.App
import QtQuick.Controls
import Norvane.Core
import Vistrel.UI

// The Library inspector's bare heart: pink-red while a favourite, white otherwise, popping to 1.2 for
// 0.3 s after a change went through.
Item {
    id: button

    required property var profileManager
    property string vistrelId
    // The heart while not a favourite; a host on a light pane gives a colour that shows on it.
    property color restingColor: "white"
    readonly property alias model: model
    property bool isAnimating: false

    implicitWidth: 24
    implicitHeight: 24

    FavoriteButtonModel {
        id: model
        profileManager: button.profileManager
        vistrelId: button.vistrelId
        style: FavoriteButtonModel.Library
        onChanged: {
            button.isAnimating = true
            popReset.restart()
        }
    }

    SymbolImage {
        objectName: "heart"
        anchors.centerIn: parent
        width: 20
        height: 20
        pointSize: 18
        weight: SymbolImage.Semibold
        name: model.isFavorited ? "heart.fill" : "heart"
        color: model.isFavorited ? Qt.rgba(1.0, 0.27, 0.45, 1.0) : button.restingColor
        scale: pop.value

        DampedSpring {
            id: pop
            response: button.isAnimating ? 0.3 : 0.35
            dampingFraction: button.isAnimating ? 0.6 : 1.0
            value: 1
            target: button.isAnimating ? 1.2 : 1.0
        }
    }

    Timer {
        id: popReset
        interval: 300
        onTriggered: button.isAnimating = false
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: model.tap() }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 1000
    ToolTip.text: model.helpText

    Component.onCompleted: model.appear()
}
