import QtQuick
import Vistrel.App
import Norvane.Core as Core
import Vistrel.UI

// A page row of the sidebar: icon and title, in the accent colour on a full fill while selected, a
// half fill while hovered. An inactive window dims the content only.
Item {
    id: row

    property string title
    property string symbol
    property bool selected: false
    readonly property bool isHovered: hover.hovered
    signal tapped()

    implicitHeight: 36
    height: 36

    Rectangle {
        objectName: "rowFill"
        anchors.fill: parent
        radius: 8
        color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.05)
        opacity: row.selected ? 1 : row.isHovered ? 0.5 : 0
    }

    // The dimming is in the colours rather than an opacity over the content: drawn opaque, the icon and
    // the title share the renderer's pipelines with the rest of the window, which a first run's first
    // frame (drawn before the window is active) would otherwise compile for them alone.
    Item {
        id: content
        objectName: "rowContent"
        anchors { fill: parent; leftMargin: 8 }
        readonly property color tint: row.selected ? Core.Palette.controlAccent : Core.Palette.label
        readonly property color dimmedTint: Qt.rgba(tint.r, tint.g, tint.b, tint.a * (Window.active ? 1 : 0.5))

        SymbolImage {
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            pointSize: 16.5
            name: row.symbol
            color: content.dimmedTint
        }
        Text {
            x: 30
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            verticalAlignment: Text.AlignVCenter
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: content.dimmedTint
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: row.tapped() }
}
