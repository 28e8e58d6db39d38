import QtQuick
import Norvane.Foundation

// A window's worth of content with an overlay over it.
Rectangle {
    width: 800
    height: 600
    color: "white"

    property int dismissCount: 0
    property int behindClicks: 0
    property alias showCloseButton: overlay.showCloseButton
    property alias contentWidth: content.width

    MouseArea {
        anchors.fill: parent
        onClicked: behindClicks++
    }
    Rectangle {
        x: 40; y: 40; width: 260; height: 120
        color: "#2a7de1"
    }
    Text {
        x: 40; y: 480
        text: "Library"
        font.pixelSize: 48
        color: "#c2185b"
    }

    OverlayView {
        id: overlay
        objectName: "overlay"
        showCloseButton: true
        onDismiss: dismissCount++

        Item {
            id: content
            objectName: "content"
            width: 360
            height: 180

            Column {
                anchors.centerIn: parent
                spacing: 8
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Welcome to Vistrel"
                    font.pixelSize: 24
                    font.bold: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Looping videos as your wallpaper"
                    font.pixelSize: 15
                    color: "#555555"
                }
            }
        }
    }
}
