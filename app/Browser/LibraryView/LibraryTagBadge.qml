import QtQuick
import QtQuick.Controls
import Norvane.Core as Core

// One tag of the inspector: a capsule that opens the search for it.
AbstractButton {
    id: badge

    property string tag

    objectName: "tagBadge:" + tag
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Search for ") + tag

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g, Core.Palette.secondaryLabel.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.08)
    }

    contentItem: Text {
        id: label
        text: badge.tag
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Core.Palette.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
