import QtQuick
import Norvane.Core as Core
import Vistrel.App

// A shield with a drop that turns into a green shield with a checkmark one second after it is shown.
Item {
    id: completion

    implicitWidth: 120
    implicitHeight: 120

    // The system's mint, and the green blended a fifth of the way towards it.
    readonly property color mint: Core.Palette.isDark ? Qt.rgba(0.4, 0.831, 0.812, 1) : Qt.rgba(0, 0.78, 0.745, 1)
    readonly property color greenTowardsMint: Qt.rgba(
        Core.Palette.systemGreen.r * 0.8 + mint.r * 0.2, Core.Palette.systemGreen.g * 0.8 + mint.g * 0.2,
        Core.Palette.systemGreen.b * 0.8 + mint.b * 0.2, 1)
    // The first layer's gradient: primary to secondary, green to mint once the checkmark shows.
    readonly property var firstLayer: reveal.showCheckmark ? [Core.Palette.systemGreen, mint]
                                                           : [Core.Palette.label, Core.Palette.secondaryLabel]

    CompletionArtworkModel {
        id: reveal
    }

    Item {
        anchors.centerIn: parent
        width: 90
        height: 90
        opacity: reveal.showCheckmark ? 0 : 1
        scale: reveal.showCheckmark ? 1.5 : 1
        Behavior on opacity { NumberAnimation { duration: 400; easing: Core.Animations.easeInOut } }
        Behavior on scale { NumberAnimation { duration: 400; easing: Core.Animations.easeInOut } }

        SymbolArtwork {
            anchors.fill: parent
            systemName: "shield.fill"
            gradient: completion.firstLayer
            opacity: 0.35
        }
        SymbolArtwork {
            anchors.fill: parent
            systemName: "drop.fill"
            gradient: completion.firstLayer
            scale: 0.6
        }
    }
    SymbolArtwork {
        objectName: "checkmarkShield"
        anchors.centerIn: parent
        width: 90
        height: 90
        systemName: "checkmark.shield.fill"
        gradient: [Core.Palette.systemGreen, completion.greenTowardsMint]
        // 0 hidden, 1 shown, on a spring of response 0.5 and damping 0.6.
        Core.DampedSpring {
            id: checkIn
            response: 0.5
            dampingFraction: 0.6
            target: reveal.showCheckmark ? 1 : 0
        }
        opacity: Math.min(1, Math.max(0, checkIn.value))
        scale: 0.7 + 0.3 * checkIn.value
    }
}
