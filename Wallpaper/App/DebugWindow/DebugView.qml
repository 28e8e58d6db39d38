import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The diagnostics view: header buttons, the models and players on the left, the log on the right.
// Text sizes are the desktop's text styles (`textStyles`, set by the window).
Pane {
    id: root
    readonly property int standardInset: 16
    readonly property int leftPaneMinimumWidth: 400
    readonly property int rightPaneMinimumWidth: 300
    readonly property int splitHandleWidth: 6
    // The narrowest the view lays out: both panes at their least, the handle between them and the insets.
    // The window is never narrower, as a hosting view keeps its window.
    readonly property int minimumWidth: 2 * standardInset + leftPaneMinimumWidth + splitHandleWidth +
                                        rightPaneMinimumWidth
    padding: standardInset

    function tone(name) {
        switch (name) {
        case "blue": return "#0a84ff"
        case "green": return "#30a14e"
        case "orange": return "#f08c00"
        case "red": return "#e5484d"
        case "yellow": return "#d4a72c"
        case "gray": return "#8e8e93"
        case "white": return "#ffffff"
        case "secondary": return palette.placeholderText
        default: return palette.windowText
        }
    }

    component Caption: Label {
        property bool secondary: false
        font.pixelSize: textStyles.caption
        textFormat: Text.PlainText
        color: secondary ? root.tone("secondary") : palette.windowText
    }
    component Caption2: Caption {
        font.pixelSize: textStyles.caption2
        font.weight: textStyles.caption2Weight
    }
    component Headline: Label {
        font.pixelSize: textStyles.headline
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    component Tag: Caption2 {
        property string tint
        leftPadding: 4; rightPadding: 4; topPadding: 1; bottomPadding: 1
        background: Rectangle { radius: 3; color: root.tone(parent.tint); opacity: 0.2 }
    }
    component Capsule: Caption {
        property string tint
        property int inset: 8
        font.weight: Font.Medium
        color: "white"
        leftPadding: inset; rightPadding: inset; topPadding: 2; bottomPadding: 2
        background: Rectangle { radius: height / 2; color: root.tone(parent.tint) }
    }
    component Divider: Rectangle { Layout.fillWidth: true; height: 1; color: root.tone("secondary"); opacity: 0.3 }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        RowLayout {
            objectName: "headerRow"
            Layout.fillWidth: true
            Layout.bottomMargin: root.standardInset
            Label {
                objectName: "title"
                text: "Wallpaper System Debug"
                font.pixelSize: textStyles.title2
                font.bold: true
            }
            Item { Layout.fillWidth: true }
            Button { text: viewModel.isPaused ? "Resume" : "Pause"; onClicked: viewModel.togglePause() }
            Button { text: "Clear"; onClicked: viewModel.clearLogs() }
            Button { text: "Copy All"; onClicked: viewModel.copyToClipboard(viewModel.logText) }
            Button { text: "Export"; onClicked: viewModel.copyToClipboard(viewModel.exportLogs()) }
        }

        SplitView {
            objectName: "splitView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            handle: Item {
                implicitWidth: root.splitHandleWidth
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1; height: parent.height
                    color: root.tone("secondary"); opacity: 0.5
                }
            }

            ColumnLayout {
                SplitView.minimumWidth: root.leftPaneMinimumWidth
                SplitView.preferredWidth: root.leftPaneMinimumWidth
                spacing: 16

                GroupBox {
                    objectName: "modelsBox"
                    title: "Orchestrator Models"
                    padding: 12
                    Layout.fillWidth: true
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 12
                        RowLayout {
                            Layout.fillWidth: true
                            Headline { text: "Model State" }
                            Item { Layout.fillWidth: true }
                            Caption { text: "Last Update: " + viewModel.lastUpdate; secondary: true }
                        }
                        Caption {
                            visible: viewModel.playerDetails.length === 0
                            text: "No player models"; secondary: true
                            topPadding: 8; bottomPadding: 8
                        }
                        Repeater {
                            model: viewModel.playerDetails
                            delegate: ColumnLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 12
                                ColumnLayout {
                                    objectName: "modelEntry"
                                    Layout.fillWidth: true
                                    Layout.topMargin: 4
                                    Layout.bottomMargin: 4
                                    spacing: 4
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Caption { text: modelData.screenName; font.bold: true }
                                        Item { Layout.fillWidth: true }
                                        Tag { visible: modelData.shouldExist; text: "Should Exist"; tint: "blue" }
                                        Tag { visible: modelData.shouldBeVisible; text: "Should Be Visible"; tint: "green" }
                                    }
                                    RowLayout {
                                        spacing: 12
                                        Caption2 { text: "Content: " + modelData.contentTitle; secondary: true }
                                        Caption2 {
                                            text: "State: " + (modelData.isPlaying ? "Playing" : "Stopped")
                                            color: modelData.isPlaying ? root.tone("green") : root.tone("secondary")
                                        }
                                    }
                                    Caption2 { text: "Frame: " + modelData.sizeText; secondary: true }
                                }
                                Divider { objectName: "modelDivider"; visible: !modelData.isLast }
                            }
                        }
                    }
                }

                GroupBox {
                    objectName: "systemBox"
                    title: "System & Players"
                    padding: root.standardInset
                    Layout.fillWidth: true
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 12
                        ColumnLayout {
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Headline { text: "System Status" }
                                Item { Layout.fillWidth: true }
                                Capsule { text: viewModel.orchestratorStateText; tint: viewModel.orchestratorStateColor }
                            }
                            Caption { text: viewModel.currentSystemState; secondary: true }
                        }
                        Divider {}
                        ColumnLayout {
                            objectName: "playbackBlock"
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                objectName: "playbackRow"
                                Layout.fillWidth: true
                                ColumnLayout {
                                    spacing: 4
                                    Caption { text: viewModel.displayModeText; secondary: true; font.weight: Font.Medium }
                                    Caption { text: viewModel.globalPlaybackText; secondary: true; font.weight: Font.Medium }
                                    Caption { text: viewModel.autoWallpaperText; secondary: true }
                                    Caption { text: viewModel.aerialCreationText; secondary: true }
                                }
                                Item { Layout.fillWidth: true }
                                ColumnLayout {
                                    spacing: 4
                                    Caption { Layout.alignment: Qt.AlignRight; text: "Players: " + viewModel.playersCount; secondary: true }
                                    Caption { Layout.alignment: Qt.AlignRight; text: "Playing: " + viewModel.playingPlayersCount; secondary: true }
                                }
                            }
                            Repeater {
                                model: viewModel.arrangementLines
                                delegate: Caption2 {
                                    required property var modelData
                                    objectName: "arrangementLine"
                                    text: modelData.text; color: root.tone(modelData.color)
                                }
                            }
                        }
                        Divider { visible: viewModel.playerDetails.length > 0 }
                        ColumnLayout {
                            visible: viewModel.playerDetails.length > 0
                            Layout.fillWidth: true
                            spacing: 8
                            Headline { text: "Players" }
                            Repeater {
                                model: viewModel.playerDetails
                                delegate: ColumnLayout {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    spacing: 8
                                    ColumnLayout {
                                        objectName: "playerEntry"
                                        Layout.fillWidth: true
                                        spacing: 4
                                        RowLayout {
                                            Layout.fillWidth: true
                                            Headline { text: modelData.headline }
                                            Item { Layout.fillWidth: true }
                                            Capsule { text: modelData.configText; tint: modelData.configColor; inset: 6 }
                                            Capsule { text: modelData.actualText; tint: modelData.actualColor; inset: 6 }
                                        }
                                        RowLayout {
                                            Layout.fillWidth: true
                                            ColumnLayout {
                                                spacing: 2
                                                Caption { text: "Content: " + modelData.contentTitle }
                                                Caption { text: "Type: " + modelData.contentType; secondary: true }
                                            }
                                            Item { Layout.fillWidth: true }
                                            Caption {
                                                text: "Visible: " + (modelData.isOccluded ? "\u2717" : "\u2713")
                                                color: modelData.isOccluded ? root.tone("red") : root.tone("green")
                                            }
                                        }
                                        ColumnLayout {
                                            spacing: 2
                                            Caption { text: modelData.screenText; secondary: true }
                                            Caption { text: modelData.windowText; secondary: true }
                                        }
                                    }
                                    Divider { objectName: "playerDivider"; visible: !modelData.isLast }
                                }
                            }
                        }
                    }
                }

                GroupBox {
                    objectName: "daemonBox"
                    title: "Daemon Connection"
                    padding: root.standardInset
                    Layout.fillWidth: true
                    RowLayout {
                        anchors.fill: parent
                        spacing: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                Headline { text: "Background Service" }
                                Item { Layout.fillWidth: true }
                                Capsule { text: viewModel.daemonStatusLabel; tint: viewModel.daemonStatusColor }
                            }
                            ColumnLayout {
                                spacing: 4
                                Caption {
                                    text: "System Wallpaper Stores: " + (viewModel.isLockScreenEnabled ? "Enabled" : "Disabled")
                                    color: viewModel.isLockScreenEnabled ? root.tone("green") : root.tone("secondary")
                                }
                                Caption { text: "Last Connection Test: " + viewModel.lastDaemonPing; secondary: true }
                            }
                        }
                        Button {
                            enabled: !viewModel.isTestingDaemon
                            onClicked: viewModel.startDaemonConnectionTest()
                            contentItem: RowLayout {
                                spacing: 4
                                BusyIndicator { visible: viewModel.isTestingDaemon; implicitWidth: 16; implicitHeight: 16 }
                                Label { text: "Test Connection" }
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
            }

            GroupBox {
                objectName: "messagesBox"
                title: "Debug Messages"
                padding: root.standardInset
                SplitView.minimumWidth: root.rightPaneMinimumWidth
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 8
                    Headline { text: "Live System Logs" }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 200
                        TextArea {
                            text: viewModel.logText
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            font.family: "monospace"
                            font.pixelSize: textStyles.caption
                            wrapMode: TextEdit.NoWrap
                        }
                    }
                }
            }
        }
    }
}
