import QtQuick

// One page of a stack: its content, clipped, under a black shade that a covering page darkens.
Item {
    id: page

    property real shade: 0
    readonly property Item container: content

    clip: true

    Item {
        id: content
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.55 * page.shade
        visible: page.shade > 0
    }
}
