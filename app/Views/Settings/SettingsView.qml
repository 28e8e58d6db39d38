import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.App

// The Settings page: Lock Screen support with its explanation, the background item's approval while it
// is awaited in legacy mode, blocked tags, the styles that personalise Discover and the privacy switches.
NavigationScrollView {
    id: page

    // Given to every page; this one needs neither.
    property var route
    property var router

    title: qsTr("Settings")
    titleThreshold: 46

    SettingsViewModel {
        id: settings
    }

    // Below the content: the page's own 20 and the player bar's band (54 high, floating 10 above the
    // bottom), so that the last line scrolls clear of the bar.
    readonly property real bottomRoom: 20 + 54 + 10

    Rectangle {
        objectName: "settingsBackground"
        width: page.width
        height: Math.max(page.height, content.implicitHeight + 20 + page.bottomRoom)
        // The window's background, as the Feedback page draws it.
        color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

        ColumnLayout {
            id: content
            objectName: "settingsContent"
            y: 20
            width: Math.min(680, page.width - 40)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4

            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                text: qsTr("Settings")
                font.pixelSize: TextStyles.title2
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }

            MaterialGroupBox {
                objectName: "lockScreenGroup"
                Layout.fillWidth: true

                ColumnLayout {
                    width: parent.width
                    spacing: 8

                    SettingsSwitchRow {
                        Layout.fillWidth: true
                        text: qsTr("Keep System Wallpapers Up to Date")
                        checked: settings.enableAerialCreation
                        onToggled: on => settings.enableAerialCreation = on
                    }
                    // The divider and the wallpapers' row, fading in and out with the switch while the
                    // group grows and shrinks.
                    SettingsRevealSlot {
                        objectName: "customWallpapersSlot"
                        shown: settings.enableAerialCreation
                        moves: false
                        Layout.fillWidth: true

                        Item {
                            width: parent.width
                            height: 1 + 8 + wallpapersRow.implicitHeight + 8

                            Rectangle {
                                width: parent.width
                                height: 1
                                color: CardColors.separator
                            }
                            RowLayout {
                                id: wallpapersRow
                                objectName: "customWallpapersRow"
                                y: 1 + 8 + 4
                                width: parent.width

                                Text {
                                    Layout.fillWidth: true
                                    text: qsTr("Custom System Wallpapers")
                                    font.pixelSize: 13
                                    color: Core.Palette.label
                                }
                                AbstractButton {
                                    id: infoButton
                                    objectName: "wallpaperInfo"
                                    implicitWidth: infoRow.implicitWidth
                                    implicitHeight: infoRow.implicitHeight
                                    onClicked: info.opened ? info.close() : info.open()
                                    contentItem: Row {
                                        id: infoRow
                                        spacing: 4
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: qsTr("Enabled")
                                            font.pixelSize: 12
                                            color: Core.Palette.secondaryLabel
                                        }
                                        SymbolImage {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "questionmark.circle"
                                            pointSize: 14
                                            width: 16
                                            height: 16
                                            color: Core.Palette.secondaryLabel
                                        }
                                    }

                                    Popup {
                                        id: info
                                        objectName: "wallpaperInfoPopover"
                                        // Its arrow on the trailing edge: the popover opens to the button's leading side.
                                        x: -width - 8
                                        y: (infoButton.height - height) / 2
                                        width: 300
                                        padding: 16
                                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                                        background: Rectangle {
                                            radius: 10
                                            color: Core.Palette.isDark ? "#2a2a2a" : "#fbfbfb"
                                            border.width: 0.5
                                            border.color: CardColors.separator
                                        }
                                        contentItem: Column {
                                            spacing: 8
                                            Text {
                                                text: qsTr("Custom System Wallpapers")
                                                font.pixelSize: TextStyles.headline
                                                font.bold: true
                                                color: Core.Palette.label
                                            }
                                            Text {
                                                width: 300 - 32
                                                text: qsTr("Vistrel's custom wallpapers are currently added to the system wallpaper stores. To remove them, turn off Keep System Wallpapers Up to Date above.")
                                                wrapMode: Text.Wrap
                                                font.pixelSize: TextStyles.body
                                                color: Core.Palette.label
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                text: qsTr("Keep Vistrel wallpapers in the system wallpaper stores of your computer, up to date with what plays. No Linux lock screen reads these stores yet; it shows the picture your desktop sets.") + "\n\n" + qsTr("Enabling this setting may cause your desktop to temporarily go black when changing Vistrel wallpapers. If the Vistrel wallpapers still do not appear in the stores, try rebooting your computer.")
                wrapMode: Text.Wrap
                font.pixelSize: 10
                color: Core.Palette.secondaryLabel
            }
            Item { Layout.preferredHeight: 8 }

            SettingsRevealSlot {
                id: stepSlot
                objectName: "backgroundItemStepSlot"
                shown: settings.showsBackgroundItemStep
                bottomSpacing: 8
                Layout.fillWidth: true

                Loader {
                    objectName: "backgroundItemStep"
                    active: stepSlot.present
                    anchors.horizontalCenter: parent.horizontalCenter
                    sourceComponent: HorizontalDaemonOnboardingView {
                        phase: "awaitingApproval"
                    }
                }
            }

            BlockedTagsSettingsSection {
                Layout.fillWidth: true
            }
            SettingsRevealSlot {
                objectName: "tagDescriptionSlot"
                // The switch's own animation carries it.
                shown: settings.enableTagBlocking
                duration: 250
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4

                Text {
                    objectName: "tagDescription"
                    width: parent.width
                    text: qsTr("Vistrels containing any of these tags will be hidden across Browse, Search, and Featured.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 10
                    color: Core.Palette.secondaryLabel
                }
            }
            Item { Layout.preferredHeight: 8 }

            StylePreferencesSettingsSection {
                Layout.fillWidth: true
            }
            Item { Layout.preferredHeight: 8 }

            MaterialGroupBox {
                objectName: "privacyGroup"
                Layout.fillWidth: true

                ColumnLayout {
                    width: parent.width
                    spacing: 8

                    Text {
                        text: qsTr("Privacy")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Core.Palette.label
                    }
                    SettingsSwitchRow {
                        Layout.fillWidth: true
                        text: qsTr("Share usage analytics")
                        checked: settings.shareUsageAnalytics
                        onToggled: on => settings.shareUsageAnalytics = on
                    }
                    SettingsSwitchRow {
                        Layout.fillWidth: true
                        text: qsTr("Send crash reports")
                        checked: settings.sendCrashReports
                        onToggled: on => settings.sendCrashReports = on
                    }
                    Text {
                        objectName: "privacyNote"
                        Layout.fillWidth: true
                        text: qsTr("Usage data and crash reports are sent only when this build is configured to send them; turn these off to send nothing.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: Core.Palette.secondaryLabel
                    }
                }
            }
        }
    }
}
