import QtQuick
import Norvane.Core
import Norvane.Foundation
import Norvane.Core as Core

// Shows its content as a modal card over the item it fills while `isPresented`; it comes and goes on a
// spring (response 0.5, damping 0.8). The card has no close button and its dimming does not dismiss it:
// only the owner of `isPresented` ends it, for instance from the onboarding's completion.
Item {
    id: root

    property bool isPresented: false
    default property alias content: card.content

    anchors.fill: parent

    DampedSpring {
        id: presence
        response: 0.5
        dampingFraction: 0.8
        target: root.isPresented ? 1 : 0
    }

    OverlayView {
        id: card
        objectName: "onboardingOverlayCard"
        visible: root.isPresented || presence.value > 0.001
        opacity: Math.max(0, Math.min(1, presence.value))
        showCloseButton: false
        // The thick material in the application's appearance.
        materialColor: Core.Palette.isDark ? Qt.rgba(0.16, 0.16, 0.17, 0.92) : Qt.rgba(0.96, 0.96, 0.96, 0.92)
        foregroundColor: Core.Palette.label
        onDismiss: root.isPresented = false
    }
}
