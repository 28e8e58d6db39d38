import QtQuick
import Vistrel.App

// A shield with a drop that turns into a green shield with a checkmark one second after it is shown.
Item {
    implicitWidth: 120
    implicitHeight: 120

    CompletionArtworkModel {
        id: reveal
    }

    Item {
        anchors.centerIn: parent
        width: 90
        height: 90
        opacity: reveal.showCheckmark ? 0 : 1
        scale: reveal.showCheckmark ? 1.5 : 1
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }

        SymbolArtwork {
            anchors.fill: parent
            systemName: "shield.fill"
            color: "#e6e6e6"
        }
        SymbolArtwork {
            anchors.fill: parent
            systemName: "drop.fill"
            color: "#9a9a9a"
            scale: 0.6
        }
    }
    SymbolArtwork {
        objectName: "checkmarkShield"
        anchors.centerIn: parent
        width: 90
        height: 90
        systemName: "checkmark.shield.fill"
        color: "#34c759"
        opacity: reveal.showCheckmark ? 1 : 0
        scale: reveal.showCheckmark ? 1 : 0.7
        Behavior on opacity { SpringAnimation { spring: 4; damping: 0.4 } }
        Behavior on scale { SpringAnimation { spring: 4; damping: 0.4 } }
    }
}
