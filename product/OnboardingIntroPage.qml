import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core

// The welcome page: the application's icon, "Welcome to <name>" with its subtitle, a row per feature and
// the primary button, centred in the page.
Item {
    id: root

    required property var page
    required property var container
    readonly property var configuration: container.configuration

    ColumnLayout {
        anchors.verticalCenter: parent.verticalCenter
        x: root.configuration.pagePaddingLeading
        width: root.width - root.configuration.pagePaddingLeading - root.configuration.pagePaddingTrailing
        spacing: root.configuration.introSectionSpacing

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: root.configuration.introHeroSpacing

            Item {
                objectName: "introIcon"
                visible: root.container.appIcon.toString() !== ""
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.configuration.introTopPadding
                implicitWidth: root.configuration.introIconSize
                implicitHeight: root.configuration.introIconSize

                Image {
                    id: icon
                    anchors.fill: parent
                    source: root.container.appIcon
                    sourceSize: Qt.size(width * 2, height * 2)
                    fillMode: Image.Stretch
                    visible: false
                }
                Rectangle {
                    id: iconShape
                    anchors.fill: parent
                    radius: root.configuration.introIconCornerRadius
                    visible: false
                }
                OuterShadow {
                    anchors.fill: parent
                    cornerRadius: iconShape.radius
                    color: Qt.rgba(0, 0, 0, 0.1)
                    radius: 8
                    offsetY: 4
                }
                OpacityMask {
                    anchors.fill: parent
                    source: icon
                    maskSource: iconShape
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: root.configuration.introTitleSpacing

                Text {
                    objectName: "introTitle"
                    Layout.fillWidth: true
                    text: qsTr("Welcome to %1").arg(root.container.appName)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: TextStyles.largeTitle
                    font.bold: true
                    color: Palette.label
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Let's start enhancing your desktop experience!")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: TextStyles.title3
                    color: Palette.label
                    opacity: 0.7
                }
            }
        }

        ColumnLayout {
            objectName: "introFeatures"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: root.configuration.introFeatureMaxWidth
            spacing: root.configuration.introFeatureSpacing

            Repeater {
                model: root.page.features
                delegate: OnboardingFeatureRow {
                    required property var modelData
                    Layout.fillWidth: true
                    feature: modelData
                }
            }
        }

        OnboardingPageButton {
            page: root.page
            container: root.container
        }
    }
}
