import QtQuick
import Norvane.Core
import Vistrel.Views

// The strip of player tabs: one per display in playback, or the one mirrored tab. Tabs fade in and out
// and slide to their new places; when "shared" moves to another tab, that tab comes from where the
// shared one was.
ListView {
    id: root

    readonly property alias tabs: tabModel
    // The room the HUD row leaves for the bar; the tabs share it.
    property real availableWidth: Infinity
    property real sharedX: 0
    property real sharedWidth: 0
    // Handed to every tab.
    property bool polished: true

    orientation: ListView.Horizontal
    interactive: false
    spacing: 2
    leftMargin: 10
    rightMargin: 10
    implicitWidth: contentWidth + leftMargin + rightMargin
    implicitHeight: 34
    boundsBehavior: Flickable.StopAtBounds

    model: PlayerBarModel { id: tabModel }

    delegate: PlayerTab {
        id: tab
        height: root.height
        width: implicitWidth
        polished: root.polished
        offeredWidth: root.count > 0 ? (root.availableWidth - root.leftMargin - root.rightMargin
                                         - root.spacing * (root.count - 1)) / root.count
                                     : Infinity
        readonly property bool isShared: matchedGeometryId === "shared"
        onIsSharedChanged: {
            if (isShared && root.sharedWidth > 0 && Math.abs(root.sharedX - x) > 0.5) {
                slide.from = root.sharedX - x
                slide.restart()
            }
        }
        onXChanged: if (isShared) { root.sharedX = x; root.sharedWidth = width }
        onWidthChanged: if (isShared) { root.sharedX = x; root.sharedWidth = width }
        Component.onCompleted: if (isShared) { root.sharedX = x; root.sharedWidth = width }
        transform: Translate { id: shift }
        NumberAnimation {
            id: slide
            target: shift
            property: "x"
            to: 0
            duration: Animations.standardDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Animations.easeInOutBezier
        }
    }

    add: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
    }
    remove: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
    }
    displaced: Transition {
        NumberAnimation { property: "x"; duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
    }
    move: Transition {
        NumberAnimation { property: "x"; duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
    }
}
