import QtQuick

// One page of a stack: its content, clipped, under a black shade that a covering page darkens.
Item {
    id: page

    property real shade: 0
    // The page sliding over this one, if any: only the part it leaves uncovered is shaded.
    property Item coveredBy: null
    readonly property Item container: content

    clip: true

    Item {
        id: content
        anchors.fill: parent
    }

    Rectangle {
        width: page.coveredBy ? Math.max(0, Math.min(page.width, page.coveredBy.x - page.x)) : page.width
        height: page.height
        color: "black"
        opacity: 0.55 * page.shade
        visible: page.shade > 0
    }
}
