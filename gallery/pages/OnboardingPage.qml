import QtQuick
import Norvane.Core
import Norvane.Product

// The onboarding container on a window-coloured 480 × 540 page, one variant per kind of page (each
// followed by a last page): `intro`, `highlightVideo` (a blue fixture movie), `highlightView`,
// `highlightGradient`, `customEnabled`, `customDisabled`, `contentReserved`, and `indicator` (three
// gradient highlights with the page dots), `featureRows` (the three rows alone, 400 wide) and `overlay`
// (the container presented as a modal card by the onboarding overlay, over a page 800 × 600).
Item {
    id: page

    property string variant: "intro"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    // The movie's first frames take a moment to reach the artwork.
    property bool settled: page.variant !== "highlightVideo" || movieShown
    property bool movieShown: false

    width: page.variant === "overlay" ? 800 : 480
    height: page.variant === "overlay" ? 600 : 540

    readonly property var features: [
        { icon: "play.rectangle.on.rectangle", title: "Living wallpapers", description: "Looping videos behind your windows, on every display.", color: "#5856d6" },
        { icon: "star.fill", title: "Favorites and playlists", description: "Keep what you love and let it change through the day.", color: "#ff9500" },
        { icon: "globe", title: "A community catalog", description: "Thousands of wallpapers made by people like you, free to download and share with friends.", color: "#34c759" }
    ]
    readonly property var gradient: ({ kind: "highlight", title: "Every display its own", subtitle: "Mirrored or one each",
                                       description: "Play one wallpaper everywhere or a different one on each screen.",
                                       artworkSystemName: "display.2", artworkGradient: ["#5856d6", "#ff2d55"], badge: "New" })
    readonly property var lastPage: ({ kind: "highlight", title: "All set", subtitle: "Enjoy", artworkGradient: ["#34c759", "#007aff"] })

    function steps() {
        switch (page.variant) {
        case "intro":
            return [{ kind: "intro", features: page.features }, page.lastPage];
        case "highlightVideo":
            return [{ kind: "highlight", title: "Made for motion", description: "Wallpapers play muted and pause when covered.",
                      videoPath: "onboarding-blue.mp4", artworkGradient: ["#000000", "#ffffff"] }, page.lastPage];
        case "highlightView":
            return [{ kind: "highlight", title: "Your own artwork", description: "A caller's view fills the artwork.",
                      artworkView: artworkView }, page.lastPage];
        case "highlightGradient":
            return [page.gradient, page.lastPage];
        case "customEnabled":
        case "customDisabled":
            return [{ kind: "custom", title: "What do you like?", subtitle: "Interests",
                      description: "We use this to suggest wallpapers.", contentView: chips,
                      isPrimaryButtonEnabled: page.variant === "customEnabled",
                      validationMessage: "Choose at least one interest." }, page.lastPage];
        case "contentReserved":
            return [{ kind: "content", contentView: chips, isPrimaryButtonEnabled: false,
                      validationMessage: "Choose a style to go on.", reservesValidationMessageSpace: true,
                      primaryButtonTitle: "Continue" }, page.lastPage];
        default:
            return [page.gradient, page.gradient, page.lastPage];
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Palette.isDark ? "#1e1e1e" : "#ececec"
    }

    Column {
        objectName: "featureRows"
        visible: page.variant === "featureRows"
        x: 40
        y: 40
        width: 400
        spacing: 20

        Repeater {
            model: page.variant === "featureRows" ? page.features : []
            delegate: OnboardingFeatureRow {
                required property var modelData
                width: 400
                feature: modelData
            }
        }
    }

    OnboardingOverlay {
        isPresented: page.variant === "overlay"

        OnboardingView {
            model: OnboardingViewModel {
                appName: "Vistrel"
                completeButtonTitle: "Get Started"
                steps: [page.gradient, page.lastPage]
            }
        }
    }

    OnboardingView {
        visible: page.variant !== "featureRows" && page.variant !== "overlay"
        model: OnboardingViewModel {
            appName: "Vistrel"
            appIcon: page.artwork["artwork-2.png"] ?? ""
            completeButtonTitle: "Get Started"
            // The fixtures' folder, where the movie is.
            resourceFolder: decodeURIComponent(String(page.artwork["onboarding-blue.mp4"] ?? "")
                                               .replace(/^file:\/\//, "").replace(/\/[^\/]*$/, ""))
            configuration.showsPageIndicator: page.variant === "indicator"
            steps: page.steps()
        }
    }

    Timer {
        running: page.variant === "highlightVideo"
        interval: 1500
        onTriggered: page.movieShown = true
    }

    Component {
        id: artworkView
        Rectangle {
            color: "#ff9500"
            Text {
                anchors.centerIn: parent
                text: "Artwork"
                color: "white"
                font.pixelSize: 28
                font.bold: true
            }
        }
    }

    Component {
        id: chips
        Flow {
            spacing: 8
            Repeater {
                model: ["Nature", "Space", "Cities", "Abstract", "Anime", "Ocean"]
                delegate: Rectangle {
                    required property string modelData
                    width: label.implicitWidth + 24
                    height: 28
                    radius: 14
                    color: Palette.subtleFill
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: parent.modelData
                        color: Palette.label
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}
