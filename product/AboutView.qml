import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Norvane.Product

// The About box: icon, name, credit and rights beside it, and a bar with the version, the
// acknowledgements and the website. Fixed to its own size; a press on the background moves the window.
Item {
    id: root

    // The bundle shown; the main bundle when empty.
    property alias bundlePath: viewModel.bundlePath
    readonly property alias viewModel: viewModel
    // The icon has loaded (or failed): the size is final.
    readonly property bool settled: icon.status !== Image.Loading

    // Without a transparent title bar, the content starts below the window manager's one: the 28-px band
    // the content was pulled up into, less the 20 it was pulled up.
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 8

    AboutViewModel {
        id: viewModel
    }
    Component.onCompleted: viewModel.appear()

    Core.VisualEffectView {
        anchors.fill: parent
        material: 21
        blendingMode: 0
        materialState: 1
    }

    MouseArea {
        objectName: "aboutBackground"
        anchors.fill: parent
        onPressed: viewModel.startWindowMove(root.Window.window)
    }

    ColumnLayout {
        id: column
        y: 8
        width: parent.width
        spacing: 0

        Item {
            objectName: "aboutHeader"
            Layout.fillWidth: true
            implicitWidth: header.implicitWidth
            implicitHeight: header.implicitHeight

            Core.VisualEffectView {
                anchors.fill: parent
                material: 7
                blendingMode: 0
                materialState: 1
            }

            RowLayout {
                id: header
                anchors.fill: parent
                spacing: 0

                Item {
                    objectName: "aboutIconColumn"
                    Layout.preferredWidth: 260
                    Layout.preferredHeight: icon.height + 40
                    Layout.alignment: Qt.AlignVCenter

                    Image {
                        id: icon
                        objectName: "aboutIcon"
                        anchors.centerIn: parent
                        width: 194
                        height: status === Image.Ready ? width * implicitHeight / implicitWidth : 0
                        source: viewModel.iconSource
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        smooth: true
                        mipmap: true
                    }
                }

                ColumnLayout {
                    Layout.fillHeight: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 0

                    ColumnLayout {
                        Layout.topMargin: 40
                        Layout.fillWidth: true
                        spacing: 8

                        // Kept in the layout, never seen.
                        Text {
                            objectName: "aboutName"
                            text: viewModel.applicationName
                            textFormat: Text.PlainText
                            opacity: 0
                            font.pixelSize: 44
                            font.bold: true
                            font.letterSpacing: -0.8
                            color: Core.Palette.label
                        }
                        Text {
                            objectName: "aboutCredit"
                            leftPadding: 1
                            text: qsTr("For everyone who keeps a window open to somewhere else.\nMade by Norvane in a small studio by the sea.")
                            textFormat: Text.PlainText
                            font.pixelSize: Core.TextStyles.title3
                            font.weight: Font.DemiBold
                            color: Core.Palette.secondaryLabel
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }

                    Text {
                        objectName: "aboutRights"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 10
                        text: viewModel.rightsNotice
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        font.pixelSize: 12
                        color: Core.Palette.secondaryLabel
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Core.Palette.subtleFill
        }

        Rectangle {
            objectName: "aboutBottomBar"
            Layout.fillWidth: true
            implicitHeight: 50
            // The window's background in the application's appearance, which the system palette follows
            // only where the application sets it.
            color: Core.Palette.isDark ? "#1e1e1e" : systemPalette.window

            SystemPalette {
                id: systemPalette
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20

                Text {
                    objectName: "aboutVersion"
                    visible: viewModel.versionText !== ""
                    text: viewModel.versionText
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Core.Palette.label
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "aboutAcknowledgements"
                    visible: viewModel.acknowledgementsUrl.toString() !== ""
                    text: qsTr("Acknowledgements")
                    onClicked: viewModel.showAcknowledgements()
                }
                Button {
                    objectName: "aboutWebsite"
                    text: qsTr("Visit Website")
                    onClicked: viewModel.visitWebsite()
                }
            }
        }
    }
}
