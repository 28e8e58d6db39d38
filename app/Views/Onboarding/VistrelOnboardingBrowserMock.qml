import QtQuick
import Vistrel.App
import QtQuick.Layouts
import Norvane.Core
import Vistrel.UI

// The community browser in miniature: a title bar, the "Discover" banner and three sample cards, the
// one at `selectedCardIndex` highlighted.
Item {
    id: root

    property int selectedCardIndex: 0

    OnboardingIllustrationGeometry {
        id: geometry
    }

    OuterShadowFlush {
        anchors.fill: window
        cornerRadius: 22
        color: Qt.rgba(0, 0, 0, 0.22)
        radius: 22
        offsetY: 12
    }

    Item {
        id: window
        anchors.fill: parent

        StopsGradient {
            anchors.fill: parent
            radius: 22
            stops: [Qt.rgba(0.06, 0.08, 0.12, 1), Qt.rgba(0.13, 0.17, 0.29, 1), Qt.rgba(0.18, 0.14, 0.12, 1)]
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 18
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [Qt.rgba(1, 0.23, 0.19, 0.8), Qt.rgba(1, 0.8, 0, 0.9), Qt.rgba(0.2, 0.78, 0.35, 0.8)]
                    delegate: Rectangle {
                        required property color modelData
                        width: 9
                        height: 9
                        radius: 4.5
                        color: modelData
                    }
                }
                Item { Layout.fillWidth: true }
                SymbolImage {
                    name: "sidebar.leading"
                    pointSize: 13
                    weight: SymbolImage.Semibold
                    width: 15
                    height: 15
                    color: Qt.rgba(1, 1, 1, 0.58)
                }
            }

            StopsGradient {
                Layout.fillWidth: true
                Layout.preferredHeight: 132
                radius: 16
                stops: [Qt.rgba(0.08, 0.22, 0.33, 1), Qt.rgba(0.86, 0.40, 0.29, 1), Qt.rgba(0.98, 0.75, 0.36, 1)]

                Column {
                    anchors { left: parent.left; bottom: parent.bottom; margins: 14 }
                    spacing: 3
                    Text {
                        text: qsTr("Discover")
                        font.pixelSize: 20
                        font.bold: true
                        color: "white"
                    }
                    Text {
                        text: qsTr("Popular this week")
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: "white"
                        opacity: 0.72
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: 3
                    delegate: VistrelOnboardingPreviewCard {
                        required property int modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 78
                        index: modelData
                        isSelected: geometry.isCardSelected(modelData, root.selectedCardIndex)
                    }
                }
            }
        }
    }
}
