import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Vistrel.UI

// The Lock Screen in miniature: a large clock and the lock symbol over a sunset gradient.
Item {
    OuterShadowFlush {
        anchors.fill: screen
        cornerRadius: 28
        color: Qt.rgba(0, 0, 0, 0.22)
        radius: 22
        offsetY: 12
    }

    Item {
        id: screen
        anchors.fill: parent

        StopsGradient {
            anchors.fill: parent
            radius: 28
            stops: [Qt.rgba(0.05, 0.07, 0.13, 1), Qt.rgba(0.10, 0.18, 0.32, 1), Qt.rgba(0.74, 0.42, 0.26, 1)]
        }
        Column {
            anchors.centerIn: parent
            spacing: 16

            Text {
                id: clock
                anchors.horizontalCenter: parent.horizontalCenter
                text: "10:09"
                font.pixelSize: 58
                font.bold: true
                color: "white"

                // The clock's shadow: a dark copy, blurred by built shaders (a drop shadow's are
                // generated and compiled at run time).
                Text {
                    z: -1
                    y: 6
                    text: clock.text
                    font: clock.font
                    color: Qt.rgba(0, 0, 0, 0.22)
                    layer.enabled: true
                    layer.effect: FastBlur {
                        radius: 10
                        transparentBorder: true
                    }
                }
            }
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "lock.fill"
                pointSize: 16
                weight: SymbolImage.Semibold
                width: 18
                height: 18
                color: Qt.rgba(1, 1, 1, 0.8)
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.16)
        }
    }
}
