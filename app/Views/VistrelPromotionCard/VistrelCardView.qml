import QtQuick
import Vistrel.UI
import Vistrel.Views

// A catalog vistrel as the full card tile: tilt and lift on hover (no parallax under the
// "noCardParallax" performance mode), its preview looping while hovered when it has one, and a badge.
CardView {
    id: card

    property string thumbnailId
    property string previewRecordID
    property string vistrelId
    // The host's preview player for `previewRecordID` (the player lives above this module).
    property Component previewPlayer: null
    readonly property alias surface: surface

    thumbnail: surface.thumbnail
    hoverPreview: previewRecordID !== "" ? previewPlayer : null
    cornerRadius: 14
    hasParallax: !VistrelPerformanceIsolation.isModeEnabled("noCardParallax")

    VistrelCardSurface {
        id: surface
        thumbnailId: card.thumbnailId
    }

    onIsHoveredChanged: {
        if (VistrelPerformanceIsolation.isSwiftUIChangesDiagnosticsEnabled)
            VistrelPerformanceIsolation.logSwiftUIChanges("VistrelCardView vistrelId=" + card.vistrelId, ["hover"])
    }
    Component.onCompleted: surface.appear()
    Component.onDestruction: surface.disappear()
    onVisibleChanged: visible ? surface.appear() : surface.disappear()
}
