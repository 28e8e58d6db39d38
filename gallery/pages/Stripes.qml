import QtQuick

// Black and white stripes, 8 px each, sliding when `animated`: a backdrop whose blur shows.
Item {
    id: root

    property bool animated: false
    property real phase: 0

    clip: true

    Row {
        x: -16 + root.phase
        Repeater {
            model: Math.ceil(root.width / 8) + 4
            Rectangle {
                width: 8
                height: root.height
                color: index % 2 === 0 ? "black" : "white"
            }
        }
    }

    NumberAnimation on phase {
        running: root.animated
        from: 0
        to: 16
        duration: 500
        loops: Animation.Infinite
    }
}
