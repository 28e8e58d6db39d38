import QtQuick
import Vistrel.Views

// The Quick Look panel over the Library, sized to the container and lifted 50 points above its centre.
// Its shadow is the page's (LibraryView), drawn with the dimming.
Item {
    id: overlay

    required property LibraryQuickLookOverlayModel model
    // Plays a cloud record's preview given its `recordID`; none: a cloud item shows the shimmer.
    property url cloudPreviewPlayer
    signal dismissed()

    readonly property size panelSize: model.panelSize(width, height)
    // The panel's frame, for the page to draw its shadow with what lies under it.
    readonly property Item panelFrame: panel
    readonly property real cornerRadius: 16
    // The movie's opaque node covers the panel inside its corner radius: nothing under it shows there.
    readonly property bool showsMovie: panel.showsMovie
    // The panel's controls and player.
    readonly property QuickLookPlayerModel playback: panel.playback
    // False while a copy of the panel in a window of its own shows it.
    property bool drawn: true

    LibraryQuickLookPanel {
        id: panel
        objectName: "quickLookPanel"
        visible: overlay.panelSize.width > 0
        width: overlay.panelSize.width
        height: overlay.panelSize.height
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -25
        model: overlay.model
        cloudPreviewPlayer: overlay.cloudPreviewPlayer
        cornerRadius: overlay.cornerRadius
        drawn: overlay.drawn
        onDismissed: overlay.dismissed()
    }
}
