import QtQuick
import QtQuick.Controls
import Norvane.Core
import Vistrel.UI

// The vertical page scroller: the page's title moves into the navigation title once the content has
// scrolled past `titleThreshold`; while `isScrollLocked` the content is held where it was. Cards inside
// pause their hover while it scrolls. Shown, it takes the keyboard and moves by the page keys.
Flickable {
    id: root

    property string title
    property real titleThreshold: 46
    property bool ignoresTopSafeArea: false
    // The height of the bars over the page's top edge, kept clear unless the content runs under them.
    property real topSafeAreaInset: 0
    property bool isScrollLocked: false
    readonly property string navigationTitle: tracking.navigationTitle
    readonly property real scrollOffset: contentY - originY + topMargin
    default property alias content: column.data

    signal scrollOffsetChange(real offset)

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    topMargin: ignoresTopSafeArea ? 0 : topSafeAreaInset
    boundsBehavior: Flickable.StopAtBounds
    CardScrollActivity.pausesHover: true
    PageScrollKeys.enabled: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    onContentYChanged: tracking.handleScrollOffsetChange(contentY - originY + topMargin)

    NavigationScrollTracking {
        id: tracking
        title: root.title
        titleThreshold: root.titleThreshold
        isScrollLocked: root.isScrollLocked
        onScrollOffsetChanged: offset => root.scrollOffsetChange(offset)
        onScrollBackRequested: offset => root.contentY = offset + root.originY - root.topMargin
        onNavigationTitleChanged: applyTitle(root.Navigation.navigationItem)
    }

    Column {
        id: column
        objectName: "navigationTitle"
        width: root.width
    }
}
