import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// NavigationScrollView 600 × 400 over a title row and twelve 80 pt bands; the navigation title it would
// show is printed in the top bar. `locked` locks it after scrolling to `scrollY`.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 600
    height: 440
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Rectangle {
        width: parent.width
        height: 40
        color: Core.Palette.isDark ? "#2a2a2a" : "#f0f0f0"
        Text {
            objectName: "navigationTitle"
            anchors.centerIn: parent
            text: scroller.navigationTitle
            font.pixelSize: 14
            font.bold: true
            color: Core.Palette.label
        }
    }

    NavigationScrollView {
        id: scroller
        y: 40
        width: parent.width
        height: 400
        title: "Library"
        isScrollLocked: false
        onScrollOffsetChange: offset => {
            if (page.eventLog)
                page.eventLog.report("scrollOffsetChange " + offset.toFixed(1))
        }
        Component.onCompleted: {
            contentY = page.scrollY
            isScrollLocked = page.variant === "locked"
        }

        NavigationTitleView { text: "Library" }
        Repeater {
            model: 12
            Rectangle {
                width: scroller.width
                height: 80
                color: Qt.hsla(index / 12, 0.5, 0.55, 1)
            }
        }
    }
}
