import QtQuick
import Vistrel.App
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI

// The sidebar's row for an available update: warm gradients, lighter in the dark scheme, and no
// hover or selection of its own.
Item {
    id: row

    property string title
    property string symbol: "arrow.down.circle.fill"
    readonly property bool dark: Core.Palette.isDark
    signal tapped()

    implicitHeight: 40
    height: 40

    Rectangle {
        objectName: "updateFill"
        width: parent.width
        height: 36
        radius: 8
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(1.0, 0.6, 0.2, row.dark ? 0.7 : 0.9) }
            GradientStop { position: 1; color: Qt.rgba(1.0, 0.4, 0.1, row.dark ? 0.6 : 0.8) }
        }

        // The border's gradient, shown only along a 1 px outline.
        Rectangle {
            id: borderGradient
            anchors.fill: parent
            radius: 8
            visible: false
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(1.0, 0.7, 0.3, row.dark ? 0.8 : 1.0) }
                GradientStop { position: 1; color: Qt.rgba(1.0, 0.5, 0.2, row.dark ? 0.8 : 1.0) }
            }
        }
        Rectangle {
            id: borderOutline
            anchors.fill: parent
            radius: 8
            visible: false
            color: "transparent"
            border.width: 1
            border.color: "black"
        }
        OpacityMask {
            anchors.fill: parent
            source: borderGradient
            maskSource: borderOutline
        }

        Item {
            objectName: "rowContent"
            anchors { fill: parent; leftMargin: 8 }
            opacity: Window.active ? 1 : 0.5

            SymbolImage {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                pointSize: 16.5
                name: row.symbol
                color: Qt.rgba(1.0, 0.95, 0.90, 1)
            }
            Text {
                x: 30
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                verticalAlignment: Text.AlignVCenter
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Qt.rgba(1.0, 0.95, 0.90, 1)
            }
        }

        TapHandler { onTapped: row.tapped() }
    }
}
