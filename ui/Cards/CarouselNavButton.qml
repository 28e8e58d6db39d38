import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI

// The round-ended arrow at a carousel's edge: a 30 × 52 capsule with a chevron that grows by 5 % under
// the pointer and runs `clicked` when pressed inside the capsule. The 12 pt padding on its own side
// (leading for left, trailing for right) takes no clicks. `glass` gives the later look: a clear pane lit
// along its top, no shadow.
Item {
    id: button

    enum Direction { Left, Right }

    property int direction: CarouselNavButton.Direction.Left
    property bool glass: false
    readonly property bool isHovered: hoverHandler.hovered

    signal clicked()

    implicitWidth: 30 + 12
    implicitHeight: 52

    Item {
        id: capsule
        x: button.direction === CarouselNavButton.Direction.Left ? 12 : 0
        width: 30
        height: 52
        scale: spring.value

        DampedSpring {
            id: spring
            response: 0.2
            dampingFraction: 0.825
            value: 1
            target: button.isHovered ? 1.05 : 1.0
        }

        RectangularGlow {
            objectName: "shadow"
            visible: !button.glass
            anchors.fill: fill
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            glowRadius: 6
            spread: 0
            cornerRadius: 15 + glowRadius
            color: Qt.rgba(0, 0, 0, 0.2)
        }

        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 15
            color: Core.Palette.isDark ? Qt.rgba(0.2, 0.2, 0.2, 0.9) : Qt.rgba(0.96, 0.96, 0.96, 0.9)
            gradient: button.glass ? glassLight : null
            border.width: 0.5
            border.color: CardColors.separator
            antialiasing: true
        }

        Gradient {
            id: glassLight
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.16 : 0.42) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.07 : 0.24) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.05 : 0.18) }
        }

        SymbolImage {
            anchors.centerIn: parent
            width: 14
            height: 14
            pointSize: 14
            weight: SymbolImage.Semibold
            name: button.direction === CarouselNavButton.Direction.Left ? "chevron.left" : "chevron.right"
            color: Core.Palette.label
        }

        containmentMask: CapsuleMask {
            width: capsule.width
            height: capsule.height
        }

        HoverHandler {
            id: hoverHandler
        }

        TapHandler {
            onTapped: button.clicked()
        }
    }
}
