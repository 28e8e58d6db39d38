import QtQuick
import QtQuick.Controls
import Norvane.Core
import Vistrel.UI
import Vistrel.DiscoverHero

// One page's media: its artwork filling the page (a shimmering placeholder until the store has it), and
// over it the preview player while the page's clip is the active one.
Item {
    id: media

    property var item: ({})
    property DiscoverHeroMediaStore mediaStore
    property Item parking: null
    readonly property string artwork: mediaStore ? (mediaStore.imageRevision, mediaStore.thumbnailSource(item.thumbnailId || "")) : ""
    readonly property bool clipShown: mediaStore !== null && !VistrelPerformanceIsolation.isModeEnabled("noHeroPreview")
                                      && (item.assetID || "") !== "" && mediaStore.activePreviewAssetID === item.assetID
    // Once the clip covers the page, what lies under it is not drawn: the shimmer would keep the window
    // redrawing at its own rate between the clip's frames.
    readonly property bool clipCovers: clip.opacity === 1

    Image {
        objectName: "heroArtwork"
        anchors.fill: parent
        visible: media.artwork !== "" && !media.clipCovers
        source: media.artwork
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
    }

    Rectangle {
        anchors.fill: parent
        visible: media.artwork === "" && !media.clipCovers
        color: palette.window

        Shimmer {
            anchors.fill: parent
            bandWidth: 0.75
            Rectangle {
                anchors.fill: parent
                color: palette.alternateBase
            }
        }
    }

    DiscoverHeroPreviewPlayer {
        id: clip
        objectName: "heroClip"
        anchors.fill: parent
        controller: media.mediaStore ? media.mediaStore.previewPlaybackController : null
        active: media.clipShown
        parking: media.parking
        opacity: media.clipShown ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: Animations.standardDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Animations.easeInOutBezier
            }
        }
    }
}
