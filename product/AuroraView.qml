import QtQuick
import Norvane.Product

// A decorative background of soft colour bands, one per spot (later ones above), gliding to new places
// `speed` times a second. It takes no input and is hidden from accessibility.
Item {
    id: root

    property var spots: []
    property real speed: 0
    // Changed spots rebuild every band instead of recolouring the ones in place.
    property bool replacesBands: false

    clip: true
    Accessible.ignored: true

    NSAuroraView {
        id: bands
        objectName: "auroraBands"
        anchors.fill: parent
    }

    AuroraViewCoordinator {
        view: bands
        spots: root.spots
        speed: root.speed
        replacesBands: root.replacesBands
    }
}
