import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// One blocked tag as written, on one line, with its remove button, in a capsule.
Rectangle {
    id: chip

    required property string tag
    signal remove()

    // A chip that arrives once the group is shown grows in from 0.8 as it fades in, and moves with the
    // flow when another one comes or goes.
    property bool animates: false

    objectName: "tagChip"
    transformOrigin: Item.Center
    Component.onCompleted: if (animates) arrival.start()
    ParallelAnimation {
        id: arrival
        NumberAnimation { target: chip; property: "scale"; from: 0.8; to: 1; duration: 200; easing: Core.Animations.easeInOut }
        NumberAnimation { target: chip; property: "opacity"; from: 0; to: 1; duration: 200; easing: Core.Animations.easeInOut }
    }
    // The flow places chips from C++, which no Behavior sees: a move is played back as a shift that
    // eases to nothing. The flow's first placing of the chip is not a move.
    property bool placed: false
    property point lastPosition
    transform: Translate { id: glide }
    onXChanged: moved()
    onYChanged: moved()
    function moved() {
        if (placed && animates) {
            glide.x += lastPosition.x - x
            glide.y += lastPosition.y - y
            gliding.restart()
        }
        lastPosition = Qt.point(x, y)
        placed = true
    }
    ParallelAnimation {
        id: gliding
        NumberAnimation { target: glide; property: "x"; to: 0; duration: 200; easing: Core.Animations.easeInOut }
        NumberAnimation { target: glide; property: "y"; to: 0; duration: 200; easing: Core.Animations.easeInOut }
    }
    implicitWidth: Math.min(row.implicitWidth + 16, maximumWidth)
    implicitHeight: row.implicitHeight + 8
    property real maximumWidth: 600
    radius: height / 2
    color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.06)

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "tagText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, chip.maximumWidth - 16 - 4 - removeButton.width)
            text: chip.tag
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Core.Palette.label
        }
        AbstractButton {
            id: removeButton
            objectName: "removeTag"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 12
            implicitHeight: 12
            onClicked: chip.remove()
            contentItem: SymbolImage {
                name: "xmark"
                pointSize: 9
                weight: SymbolImage.Bold
                color: Core.Palette.label
            }
        }
    }
}
