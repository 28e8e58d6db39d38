import QtQuick
import Vistrel.Media
import Norvane.Product

// A movie that plays muted and endlessly, filling its frame and cropped to it; it decodes only while its
// onboarding page is the one on screen.
Item {
    id: root

    property url url
    readonly property bool pageIsCurrent: OnboardingPage.isCurrent

    Accessible.ignored: true

    OnboardingVideoPlayer {
        id: movie
        url: root.url
        active: root.pageIsCurrent
    }

    VideoRenderItem {
        objectName: "onboardingVideo"
        anchors.fill: parent
        player: movie.player
    }
}
