import QtQuick
import QtQuick.Controls
import Norvane.Core as Core

// The segmented Filter picker: one segment per label, in the toolkit's colours so it follows the
// appearance (the style's own segments stay light under a dark one).
TabBar {
    id: picker

    property var labels: []
    // Segments share the picker's width equally instead of taking their own.
    property bool equalSegments: false

    Accessible.name: qsTr("Filter")
    spacing: 2
    padding: 2
    background: Rectangle {
        radius: 6
        color: Core.Palette.subtleFill
    }

    Repeater {
        model: picker.labels
        TabButton {
            id: segment
            required property string modelData
            text: modelData
            width: picker.equalSegments
                   ? (picker.availableWidth - picker.spacing * (picker.count - 1)) / Math.max(1, picker.count)
                   : implicitWidth
            implicitHeight: 24
            leftPadding: 10
            rightPadding: 10
            contentItem: Text {
                text: segment.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: segment.checked ? Font.DemiBold : Font.Normal
                color: Core.Palette.label
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 5
                color: Core.Palette.isDark ? "#636366" : "#ffffff"
                opacity: segment.checked ? 1 : (segment.hovered ? 0.3 : 0)
            }
        }
    }
}
