import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// CardImageThumbnailView 240 × 150 from (40, 40): plain, with the frosted band and a shadow, no image;
// CardThumbnailView around a two-colour content below. badInput: truncated PNG and HEIC, missing file.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    readonly property var sources: variant === "badInput"
        ? [artwork["truncated-pattern.png"], artwork["truncated.heic"], "file:///nowhere/missing.png"]
        : [artwork["artwork-4.png"], artwork["pattern.png"], ""]

    width: 880
    height: 420
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Row {
        x: 40
        y: 40
        spacing: 40
        CardImageThumbnailView { width: 240; height: 150; cornerRadius: 12; image: page.sources[0] }
        CardImageThumbnailView { width: 240; height: 150; cornerRadius: 12; image: page.sources[1]; blur: true; shadow: true }
        CardImageThumbnailView { width: 240; height: 150; cornerRadius: 12; image: page.sources[2]; shadow: true }
    }

    CardThumbnailView {
        x: 40
        y: 230
        width: 240
        height: 150
        cornerRadius: 24
        shadow: true
        Row {
            Rectangle { width: 120; height: 150; color: "#2b5fd9" }
            Rectangle { width: 120; height: 150; color: "#e8a317" }
        }
    }

    CardThumbnailView {
        x: 320
        y: 230
        width: 240
        height: 150
        cornerRadius: 0
        Rectangle { anchors.fill: parent; color: "#2f9e44" }
    }
}
