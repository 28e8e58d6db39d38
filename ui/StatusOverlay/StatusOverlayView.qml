import QtQuick
import QtQuick.Controls
import Vistrel.UI

// The status card over the whole window while the overlay holds content.
Item {
    id: root
    required property StatusOverlay viewModel
    anchors.fill: parent
    visible: opacity > 0
    opacity: viewModel.hasContent ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        objectName: "statusCard"
        anchors.centerIn: parent
        width: Math.max(64, column.implicitWidth + 64)
        height: Math.max(64, column.implicitHeight + 64)
        radius: 16
        color: Qt.rgba(0.16, 0.16, 0.17, 0.86)
        scale: root.viewModel.hasContent ? 1 : 0.9
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 16

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.symbol !== ""
                name: root.viewModel.symbol
                color: root.viewModel.symbolColor
                pointSize: 48
                width: 56
                height: 56
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.hasProgress
                spacing: 8
                ProgressBar {
                    width: 200
                    from: 0
                    to: 1
                    value: root.viewModel.progress
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.viewModel.percentageText
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.hasMessage
                width: Math.min(implicitWidth, 240)
                text: root.viewModel.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "white"
            }

            Button {
                objectName: "statusCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.canCancel
                text: qsTr("Cancel")
                onClicked: root.viewModel.cancel()
            }
        }
    }
}
