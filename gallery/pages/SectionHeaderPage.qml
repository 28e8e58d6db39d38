import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// Three section headers, 440 wide at x 20: with an action and its symbol (y 20), with an action of text
// only (y 76) and without a model (y 132).
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 480
    height: 188
    color: Core.Palette.isDark ? "#1e1e1e" : "#f4f4f4"

    SectionHeaderView {
        objectName: "withSymbol"
        x: 20
        y: 20
        width: 440
        model: ({ title: "Trending Now", action: { id: "all", title: "Show All", symbol: "chevron.right",
                                                  onPress: () => { if (page.eventLog) page.eventLog.report("show all") } } })
    }

    SectionHeaderView {
        objectName: "textOnly"
        x: 20
        y: 76
        width: 440
        model: ({ title: "New This Week", action: { id: "more", title: "More", symbol: null, onPress: () => {} } })
    }

    SectionHeaderView {
        objectName: "empty"
        x: 20
        y: 132
        width: 440
    }

    Rectangle {
        x: 20
        y: 132
        width: 440
        height: 36
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                              Core.Palette.secondaryLabel.b, 0.3)
    }
}
