import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI

// One style chip: the interest's symbol and title in a capsule, the accent colour while selected, its
// one-line summary as a tooltip. The title shrinks to 0.78 of its size on one line before it elides.
T.Button {
    id: chip

    required property int index
    required property string title
    required property string symbol
    required property string subtitle
    required property string rawValue
    required property bool selected
    property bool compact: false
    property real maximumWidth: 360
    readonly property real chipPadding: compact ? 10 : 14
    readonly property int titleSize: compact ? 12 : 13
    readonly property color foreground: selected ? "white" : Core.Palette.label

    objectName: "styleChip:" + rawValue
    leftPadding: chipPadding
    rightPadding: chipPadding
    topPadding: compact ? 6 : 9
    bottomPadding: compact ? 6 : 9
    implicitWidth: Math.min(maximumWidth, row.implicitWidth + leftPadding + rightPadding)
    implicitHeight: row.implicitHeight + topPadding + bottomPadding
    hoverEnabled: true
    scale: grow.value

    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: subtitle

    DampedSpring {
        id: grow
        response: 0.26
        dampingFraction: 0.82
        target: chip.selected ? 1.02 : 1
    }

    contentItem: Row {
        id: row
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            pointSize: chip.compact ? 10 : 12
            weight: SymbolImage.Semibold
            width: pointSize + 2
            height: pointSize + 2
            color: chip.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, chip.maximumWidth - chip.leftPadding - chip.rightPadding - 8
                            - (chip.compact ? 12 : 14))
            text: chip.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(chip.titleSize * 0.78)
            font.pixelSize: chip.titleSize
            font.weight: Font.DemiBold
            color: chip.foreground
        }
    }

    // The fill turns to the accent on the same spring as the chip's growth.
    DampedSpring {
        id: fill
        objectName: "fillSpring"
        response: 0.26
        dampingFraction: 0.82
        target: chip.selected ? 1 : 0
        Component.onCompleted: value = target
    }

    background: Rectangle {
        readonly property color idle: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                              Core.Palette.secondaryLabel.b, 0.1)
        readonly property real amount: Math.max(0, Math.min(1, fill.value))

        radius: height / 2
        color: Qt.rgba(idle.r + (Core.Palette.controlAccent.r - idle.r) * amount,
                       idle.g + (Core.Palette.controlAccent.g - idle.g) * amount,
                       idle.b + (Core.Palette.controlAccent.b - idle.b) * amount,
                       idle.a + (Core.Palette.controlAccent.a - idle.a) * amount)
        border.width: 1
        border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.06 * (1 - amount))
    }
}
