import QtQuick
import Vistrel.UI

// ArtworkAtmosphereBackground 800 × 400 with the prototype's values (opacity 0.46, blur 46, saturation
// 1.3, darkening 0.48) over the test pattern (edges and many colours), or without an image.
Item {
    id: page

    property string variant: "image"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property bool settled: false

    width: 800
    height: 400

    Timer {
        interval: 800
        running: true
        onTriggered: page.settled = true
    }

    ArtworkAtmosphereBackground {
        anchors.fill: parent
        image: page.variant === "image" ? page.artwork["pattern.png"] : ""
        imageOpacity: 0.46
        blurRadius: 46
        saturation: 1.3
        darkeningOpacity: 0.48
    }
}
