import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// CardItemView, 240 wide, three in a row from (40, 40): a PNG, a HEIC and no URL; the badInput variant
// gives a truncated PNG, a truncated HEIC and a missing file, with a title full of markup.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    readonly property var sources: variant === "badInput"
        ? [artwork["truncated-pattern.png"], artwork["truncated.heic"], "file:///nowhere/missing.png"]
        : [artwork["artwork-2.png"], artwork["artwork-3.heic"], ""]

    width: 880
    height: 280
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Row {
        x: 40
        y: 40
        spacing: 40
        Repeater {
            model: 3
            CardItemView {
                width: 240
                thumbnailUrl: page.sources[index]
                title: index === 2 ? "" : (page.variant === "badInput" ? "<i>not</i> & <b>rich</b> text of a long, long title"
                                                                        : "Wallpaper " + (index + 1))
                overlay: Component {
                    Rectangle {
                        property bool isHovered: false
                        property real hoverAmount: 0
                        color: Qt.rgba(1, 1, 1, 0.25 * hoverAmount)
                        radius: 6
                    }
                }
            }
        }
    }
}
