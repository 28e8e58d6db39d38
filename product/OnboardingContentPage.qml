import QtQuick
import QtQuick.Layouts

// A content page: the caller's view fills the page above the action column; the validation row keeps its
// 16 px while the step reserves it, shown opaque only while the button is disabled with a message.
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
        spacing: root.configuration.actionSpacing

        Loader {
            objectName: "contentView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: root.page.contentView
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
                objectName: "validationRow"
                visible: root.page.validationShown
                opacity: root.page.validationOpaque ? 1 : 0
                Accessible.ignored: !root.page.validationOpaque
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                maximumLineCount: 1
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                text: root.page.validationText
            }
            OnboardingPageButton {
                page: root.page
                container: root.container
            }
        }
    }
}
