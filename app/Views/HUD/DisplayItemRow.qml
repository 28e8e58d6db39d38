import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrel.UI
import Norvane.Core as Core

// One display in individual playback: its badge, name and status line turn it on or off; the chevron
// column opens its options. The "All Displays" row takes the same layout with the main area inert.
Item {
    id: root

    property string name
    property var status: ({})
    property bool isDisabled: false
    property bool isExpanded: false
    property string symbol: "display"
    property real symbolSize: 13
    property color statusColor: Core.Palette.secondaryLabel
    // Whether the main area is a button.
    property bool togglable: true
    // The help tag over the main area: what a click there does.
    property string toggleHelp: ""

    signal toggle()
    signal expand()

    implicitHeight: main.implicitHeight + 8
    implicitWidth: 260

    RowHoverBackground { isHovered: hover.hovered }
    HoverHandler { id: hover }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: mainArea
            objectName: "mainArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                id: main
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 15
                spacing: 0

                Rectangle {
                    objectName: "badge"
                    Layout.preferredWidth: 26
                    Layout.preferredHeight: 26
                    Layout.rightMargin: 8
                    radius: 13
                    color: root.isDisabled
                           ? Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                     Core.Palette.secondaryLabel.b, 0.15 * Core.Palette.secondaryLabel.a)
                           : Core.Palette.controlAccent
                    SymbolImage {
                        anchors.centerIn: parent
                        width: root.symbolSize
                        height: root.symbolSize
                        pointSize: root.symbolSize
                        weight: SymbolImage.Medium
                        name: root.symbol
                        color: root.isDisabled ? Core.Palette.secondaryLabel : "white"
                    }
                }

                Column {
                    spacing: 1
                    Text {
                        objectName: "name"
                        text: root.name
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Core.Palette.label
                    }
                    StatusLineView {
                        objectName: "statusLine"
                        status: root.status
                        color: root.statusColor
                    }
                }

                Item { Layout.fillWidth: true }
            }

            HoverHandler { id: mainHover }
            // A help tag of the row's own: the shared attached one outlived the panel's items at exit.
            ToolTip {
                visible: root.togglable && root.toggleHelp !== "" && mainHover.hovered
                delay: 1000
                text: root.toggleHelp
            }

            MouseArea {
                objectName: "mainButton"
                anchors.fill: parent
                enabled: root.togglable
                onClicked: root.toggle()
            }
        }

        Item {
            objectName: "chevron"
            Layout.preferredWidth: 32
            Layout.fillHeight: true
            Layout.rightMargin: 8
            SymbolImage {
                anchors.centerIn: parent
                width: 12
                height: 12
                pointSize: 12
                weight: SymbolImage.Semibold
                name: "chevron.forward"
                color: Core.Palette.secondaryLabel
                rotation: root.isExpanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: Core.Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Core.Animations.easeInOutBezier } }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.expand()
            }
        }
    }
}
