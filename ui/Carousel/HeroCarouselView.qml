import QtQuick
import Norvane.Core
import Vistrel.UI

// The paged hero strip: an invisible horizontal track (one empty cell per item) supplies the scrolling and
// snaps to a cell when a drag ends or a wheel burst goes idle; the paging layers follow its normalized
// offset. Page dots at the bottom and, under the pointer, paging buttons at the sides.
Item {
    id: carousel

    // The pages, each an object with an `id`.
    property var items: []
    property var initialItemId
    property bool showsEdgeVignette: false
    property bool showsPageDots: true
    property bool rendersPageLayer: false
    // Built per item, given the item as `heroItem`.
    property Component page: null
    property Component overlay: null
    readonly property alias model: model
    readonly property alias track: track
    readonly property bool isHovering: hover.hovered
    // The snap spring is moving the track.
    property bool snapping: false

    signal currentItemChange(var item)
    signal scrollEngagementChange(bool engaged)
    signal scrollProgress(real pages)

    function snapTo(x) {
        const target = Math.max(0, Math.min(x, track.contentWidth - track.width))
        if (Math.abs(target - track.contentX) <= 0.5) {
            track.contentX = target
            return
        }
        if (!snapping) {
            snapping = true
            track.CardScrollActivity.beginScrollAnimation()
        }
        spring.value = track.contentX
        spring.target = target
    }

    HeroCarouselModel {
        id: model
        itemIds: carousel.items.map(item => item.id)
        initialItemId: carousel.initialItemId
        onCurrentItemChange: id => carousel.currentItemChange(carousel.items[model.itemIds.indexOf(id)])
        onScrollEngagementChange: engaged => carousel.scrollEngagementChange(engaged)
        onScrollProgress: pages => carousel.scrollProgress(pages)
        onScrollToIndexRequested: (index, animated) => {
            if (animated)
                carousel.snapTo(model.trackX(index))
            else
                track.contentX = track.gestureStartX = Math.max(0, Math.min(model.trackX(index), track.contentWidth - track.width))
        }
    }

    HoverHandler {
        id: hover
    }

    onWidthChanged: model.handleWidthChange(width)
    Component.onCompleted: model.handleWidthChange(width)
    Component.onDestruction: model.disappear()

    PagingView {
        anchors.fill: parent
        visible: carousel.rendersPageLayer
        items: carousel.items
        currentIndex: model.currentIndex
        settledIndex: model.settledIndex
        scrollOffset: model.scrollOffset
        slideDistance: model.slideDistance
        horizontalBleed: 2 * Math.max(model.slideDistance, 180)
        content: carousel.rendersPageLayer ? carousel.page : null
    }

    Flickable {
        id: track
        objectName: "heroTrack"

        // Where the current gesture or wheel burst began.
        property real gestureStartX: 0

        anchors.fill: parent
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: carousel.items.length * model.pageWidth + 2 * model.leadingPadding
        contentHeight: height
        CardScrollActivity.reportsActivity: true

        onContentXChanged: model.handleScrollGeometryChange(contentX, 0, 0)
        // A drag's release either starts a flick (then snapped from where that flick would come to rest,
        // x + v·|v| / (2 × deceleration)) or, held still, none (then snapped from where it is).
        property bool releasePending: false

        function snapReleased() {
            if (releasePending && !carousel.snapping) {
                releasePending = false
                carousel.snapTo(model.restingX(contentX, gestureStartX))
            }
        }

        onDraggingChanged: {
            if (!dragging) {
                releasePending = true
                Qt.callLater(snapReleased)
            }
        }
        onFlickStarted: {
            const v = horizontalVelocity
            const proposed = contentX + v * Math.abs(v) / (2 * flickDeceleration)
            releasePending = false
            cancelFlick()
            carousel.snapTo(model.restingX(proposed, gestureStartX))
        }

        CardScrollActivity.onIsScrollingChanged: {
            if (CardScrollActivity.isScrolling) {
                if (!carousel.snapping)
                    gestureStartX = contentX
            } else if (!carousel.snapping) {
                const rest = model.restingX(contentX, gestureStartX)
                if (Math.abs(rest - contentX) > 0.5 && rest <= contentWidth - width)
                    carousel.snapTo(rest)
            }
            model.scrollPhaseChanged(!CardScrollActivity.isScrolling)
        }

        DampedSpring {
            id: spring
            response: 0.45
            dampingFraction: 0.9
            onValueChanged: {
                if (carousel.snapping)
                    track.contentX = value
            }
            onSettled: {
                track.contentX = target
                // The next gesture starts from this rest, whatever moved the track here.
                track.gestureStartX = target
                carousel.snapping = false
                track.CardScrollActivity.endScrollAnimation()
            }
        }
    }

    HeroCarouselEdgeVignetteView {
        anchors.fill: parent
        visible: carousel.showsEdgeVignette
    }

    OverlayPagingView {
        anchors.fill: parent
        items: carousel.items
        currentIndex: model.currentIndex
        scrollOffset: model.scrollOffset
        content: carousel.overlay
    }

    Row {
        objectName: "pageDots"
        visible: carousel.showsPageDots
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 5

        Repeater {
            model: carousel.showsPageDots ? carousel.items.length : 0

            Rectangle {
                required property int index
                readonly property bool current: index === model.currentIndex

                // 0 for a dot, 1 for the current page's capsule: width and opacity move on one spring.
                width: 6 + 8 * emphasis.value
                height: 6
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.35 + 0.65 * emphasis.value)

                DampedSpring {
                    id: emphasis
                    response: 0.3
                    dampingFraction: 0.825
                    target: current ? 1 : 0
                    Component.onCompleted: value = target
                }
            }
        }
    }

    Repeater {
        model: [CarouselNavButton.Direction.Left, CarouselNavButton.Direction.Right]

        CarouselNavButton {
            required property int modelData
            readonly property bool leading: modelData === CarouselNavButton.Direction.Left
            readonly property bool usable: leading ? model.currentIndex > 0 : model.currentIndex < carousel.items.length - 1

            objectName: leading ? "leftButton" : "rightButton"
            direction: modelData
            anchors.verticalCenter: parent.verticalCenter
            x: leading ? 0 : carousel.width - width
            visible: opacity > 0
            opacity: carousel.isHovering && usable ? 1 : 0
            scale: carousel.isHovering ? 1 : 0.85
            transformOrigin: leading ? Item.Left : Item.Right
            onClicked: model.pageBy(leading ? -1 : 1)
            Behavior on opacity {
                NumberAnimation {
                    duration: 180
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }
            Behavior on scale {
                NumberAnimation {
                    duration: 180
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }
        }
    }
}
