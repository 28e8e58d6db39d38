import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// One item of a playlist, 70 px high inside 50 px of side padding: thumbnail, title, duration and, while
// the pointer is on the row, a remove button. Selection, drop target and hover tint the background.
Item {
    id: row

    property string title
    property string durationText
    property url thumbnailUrl
    property bool isSelected: false
    property bool isDropTarget: false
    property bool removable: true
    readonly property bool hovered: hover.hovered

    signal removeClicked()
    signal tapped()

    implicitHeight: 70

    HoverHandler {
        id: hover
    }

    Rectangle {
        objectName: "rowBackground"
        anchors { fill: parent; leftMargin: 50; rightMargin: 50 }
        radius: 8
        visible: row.isSelected || row.isDropTarget || row.hovered
        color: row.isSelected
               ? Core.Palette.controlAccent
               : row.isDropTarget
                 ? Qt.rgba(Core.Palette.controlAccent.r, Core.Palette.controlAccent.g,
                           Core.Palette.controlAccent.b, 0.08)
                 : Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.06)
    }

    CardImageThumbnailView {
        id: thumbnail
        objectName: "rowThumbnail"
        anchors { left: parent.left; leftMargin: 58; verticalCenter: parent.verticalCenter }
        width: 54 * 1.6
        height: 54
        image: row.thumbnailUrl
        cornerRadius: 5
        shadow: true
    }

    Label {
        objectName: "rowTitle"
        anchors {
            left: thumbnail.right; leftMargin: 15
            right: duration.visible ? duration.left : remove.left; rightMargin: 12
            verticalCenter: parent.verticalCenter
        }
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: row.isSelected ? Font.DemiBold : Font.Normal
        color: row.isSelected ? "white" : Core.Palette.label
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Label {
        id: duration
        objectName: "rowDuration"
        visible: row.durationText !== ""
        anchors { right: remove.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: row.durationText
        font.pixelSize: 12
        color: row.isSelected ? Qt.rgba(1, 1, 1, 0.8) : Core.Palette.secondaryLabel
    }

    // The remove button, or the same width of empty space.
    Item {
        id: remove
        objectName: "removeButton"
        anchors { right: parent.right; rightMargin: 50 + 16; verticalCenter: parent.verticalCenter }
        width: 16
        height: 16
        visible: opacity > 0
        opacity: row.removable && row.hovered ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.Bezier
                easing.bezierCurve: Core.Animations.easeInOutBezier
            }
        }
        SymbolImage {
            anchors.fill: parent
            visible: row.removable
            pointSize: 16
            name: "minus.circle.fill"
            color: "#ff3b30"
        }
        MouseArea {
            anchors.fill: parent
            enabled: row.removable
            onClicked: row.removeClicked()
        }
    }

    TapHandler {
        onTapped: row.tapped()
    }
}
