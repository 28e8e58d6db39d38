import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI

// The row that the system's login items list shows for the application, drawn only: its switch takes
// no input, and a change of `isOn` replaces the switch rather than sliding its knob. Its shadow is black
// at 0.1, radius 6, 3 below.
Item {
    id: root

    property bool isOn: false

    implicitWidth: cell.implicitWidth
    implicitHeight: cell.implicitHeight

    CardShadow {
        cornerRadius: 8
        blurRadius: 6
        offsetY: 3
        colour: Qt.rgba(0, 0, 0, 0.1)
    }

    MaterialGroupBox {
        id: cell
        anchors.fill: parent
        readonly property bool isOn: root.isOn

        Row {
            width: cell.contentWidth
            height: 42 + 12
            spacing: 12

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 42 + 8
                height: 42
                SymbolImage {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    name: "shield.fill"
                    pointSize: 42
                    color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
                }
                // Blue to cyan, top to bottom.
                Item {
                    id: drop
                    x: 8 + (42 - 25) / 2
                    y: (42 - 25) / 2
                    width: 25
                    height: 25
                    visible: false
                    SymbolImage {
                        anchors.fill: parent
                        name: "drop.fill"
                        pointSize: 25
                        color: "white"
                    }
                }
                LinearGradient {
                    x: drop.x
                    y: drop.y
                    width: drop.width
                    height: drop.height
                    source: drop
                    start: Qt.point(0, 0)
                    end: Qt.point(0, height)
                    gradient: Gradient {
                        GradientStop { position: 0; color: Core.Palette.systemBlue }
                        GradientStop { position: 1; color: Qt.rgba(0.196, 0.678, 0.902, 1) }
                    }
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                width: cell.contentWidth - 62 - 12 - 40
                Text {
                    text: "Vistrel"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Core.Palette.label
                }
                Text {
                    text: qsTr("1 item: 1 item affects all users")
                    font.pixelSize: 11
                    color: Core.Palette.secondaryLabel
                }
            }
            Loader {
                objectName: "mockSwitch"
                anchors.verticalCenter: parent.verticalCenter
                enabled: false
                sourceComponent: cell.isOn ? onSwitch : offSwitch
            }
        }

        Component {
            id: onSwitch
            Switch { checked: true; scale: 0.75 }
        }
        Component {
            id: offSwitch
            Switch { checked: false; scale: 0.75 }
        }
    }
}
