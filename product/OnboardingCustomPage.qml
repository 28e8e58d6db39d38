import QtQuick
import QtQuick.Layouts
import Norvane.Core

// A custom page: the header texts over the caller's view, then the action column at the bottom with the
// validation message (only while the button is disabled) above the primary button.
Item {
    id: root

    required property var page
    required property var container
    readonly property var configuration: container.configuration

    ColumnLayout {
        anchors {
            fill: parent
            topMargin: root.configuration.pagePaddingTop
            leftMargin: root.configuration.pagePaddingLeading
            bottomMargin: root.configuration.pagePaddingBottom
            rightMargin: root.configuration.pagePaddingTrailing
        }
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: root.page.headerSpacing

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10

                Text {
                    objectName: "customHeading"
                    visible: root.page.subtitleIsHeading
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 392
                    Layout.bottomMargin: 4
                    text: root.page.subtitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: Palette.label
                }
                Text {
                    objectName: "customLabel"
                    visible: root.page.hasSubtitle && !root.page.subtitleIsHeading
                    Layout.alignment: Qt.AlignHCenter
                    text: root.page.subtitle.toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: Palette.secondaryLabel
                }
                Text {
                    objectName: "customTitle"
                    visible: root.page.title !== ""
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 392
                    text: root.page.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 30
                    font.bold: true
                    color: Palette.label
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 392
                    text: root.page.description
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: TextStyles.title3
                    color: Palette.label
                    opacity: 0.8
                }
            }

            Loader {
                objectName: "customContent"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                sourceComponent: root.page.contentView
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 24
        }

        // As wide as its widest child (the button at most the action width), placed by the alignment.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: Math.max(root.configuration.actionMaxWidth,
                                          validation.visible ? validation.implicitWidth : 0)
            Layout.alignment: root.configuration.actionAlignment
            spacing: root.configuration.validationSpacing

            OnboardingValidationText {
                id: validation
                objectName: "validationMessage"
                visible: root.page.validationShown
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: root.page.validationText
            }
            OnboardingPageButton {
                page: root.page
                container: root.container
            }
        }
    }
}
