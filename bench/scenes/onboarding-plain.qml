import QtQuick
import Norvane.Product

// The onboarding container on its intro page with a gradient page next to it.
Rectangle {
    property bool shown: true
    property string artworkFolder: ""

    width: 480
    height: 540
    color: "#ececec"

    OnboardingView {
        visible: parent.shown
        model: OnboardingViewModel {
            appName: "Vistrel"
            completeButtonTitle: "Get Started"
            resourceFolder: artworkFolder
            steps: [{ kind: "intro", features: [{ icon: "star.fill", title: "Favorites and playlists", description: "Keep what you love.", color: "#ff9500" }] },
                    { kind: "highlight", title: "Made for motion", description: "Wallpapers play muted and pause when covered.", artworkGradient: ["#000000", "#ffffff"] }]
        }
    }
}
