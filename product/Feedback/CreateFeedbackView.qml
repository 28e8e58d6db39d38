import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Norvane.Product

// The sheet on which a feature request or a bug report is written and sent: header, form (kind,
// title, description, e-mail, a bug report's attachments), footer with Cancel and Submit. At most
// 480 × 620, clipped to its rounded shape. Each presentation makes a new one.
Item {
    id: sheet

    readonly property alias model: sheetModel
    signal dismissed()
    signal created()

    objectName: "createFeedback"
    implicitWidth: 480
    implicitHeight: 620
    clip: true

    CreateFeedbackModel {
        id: sheetModel
        onDismissRequested: sheet.dismissed()
        onCreated: sheet.created()
    }

    FileChooser {
        id: picker
        fileMode: FileChooser.OpenFiles
        onAccepted: sheetModel.chooseAttachments(selectedFiles)
    }

    function submitIfEnabled() {
        if (sheetModel.canSubmit)
            sheetModel.submit()
    }

    // Return is the sheet's default action from any control that does not take the key itself (the
    // description's editor does, for its line breaks).
    Keys.onReturnPressed: sheet.submitIfEnabled()
    Keys.onEnterPressed: sheet.submitIfEnabled()

    // Escape cancels the sheet where nothing above it takes the key (the board's overlay does).
    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: sheetModel.cancel()
    }

    component FieldLabel: Text {
        font.pixelSize: Core.TextStyles.callout
        font.weight: Font.Medium
        color: Core.Palette.label
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 16

            Text {
                text: qsTr("Submit Feedback")
                font.pixelSize: Core.TextStyles.title2
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }
            Item { Layout.fillWidth: true }
            SymbolImage {
                objectName: "createClose"
                name: "xmark.circle.fill"
                width: Core.TextStyles.title2
                height: Core.TextStyles.title2
                pointSize: Core.TextStyles.title2
                color: Core.Palette.secondaryLabel
                MouseArea {
                    anchors.fill: parent
                    onClicked: sheetModel.cancel()
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Core.Palette.subtleFill }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 16

                Item { implicitHeight: 8 }

                RowLayout {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    FieldLabel { text: qsTr("Type") }
                    Item { Layout.fillWidth: true }
                    ComboBox {
                        objectName: "typePicker"
                        model: sheetModel.typeNames
                        currentIndex: sheetModel.isBug ? 1 : 0
                        onActivated: index => sheetModel.isBug = index === 1
                        // A closed picker would take Return for itself.
                        Keys.onReturnPressed: sheet.submitIfEnabled()
                        Keys.onEnterPressed: sheet.submitIfEnabled()
                    }
                }

                ColumnLayout {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    spacing: 6
                    FieldLabel { text: qsTr("Title") }
                    TextField {
                        id: titleField
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: sheetModel.titlePlaceholder
                        text: sheetModel.title
                        focus: true
                        onTextEdited: sheetModel.title = text
                        Connections {
                            target: sheetModel
                            function onTitleChanged() {
                                if (titleField.text !== sheetModel.title)
                                    titleField.text = sheetModel.title
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    spacing: 6
                    FieldLabel { text: qsTr("Description") }
                    TextArea {
                        id: descriptionField
                        objectName: "descriptionField"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 100
                        padding: 8
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Core.TextStyles.body
                        text: sheetModel.descriptionText
                        onTextChanged: if (text !== sheetModel.descriptionText) sheetModel.descriptionText = text
                        background: Rectangle {
                            radius: 6
                            color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)
                            border.width: 1
                            border.color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                                  Core.Palette.secondaryLabel.b, 0.2)
                        }
                        Connections {
                            target: sheetModel
                            function onDescriptionTextChanged() {
                                if (descriptionField.text !== sheetModel.descriptionText)
                                    descriptionField.text = sheetModel.descriptionText
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    spacing: 6
                    FieldLabel { text: qsTr("Email") }
                    TextField {
                        objectName: "emailField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Optional")
                        text: sheetModel.email
                        onTextEdited: sheetModel.email = text
                    }
                }

                ColumnLayout {
                    objectName: "attachmentsSection"
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    visible: sheetModel.isBug
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        FieldLabel { text: qsTr("Attach Files") }
                        Item { Layout.fillWidth: true }
                        Button {
                            objectName: "addAttachment"
                            text: qsTr("Add")
                            icon.name: "mail-attachment-symbolic"
                            enabled: sheetModel.canAddAttachments
                            onClicked: picker.open()
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: list.implicitHeight + 20
                        radius: 6
                        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.035)

                        ColumnLayout {
                            id: list
                            anchors { fill: parent; margins: 10 }
                            spacing: 6

                            Repeater {
                                model: sheetModel.attachments
                                RowLayout {
                                    required property string id
                                    required property string filename
                                    required property string sizeText
                                    objectName: "attachmentRow"
                                    Layout.fillWidth: true
                                    spacing: 8
                                    SymbolImage {
                                        name: "doc"
                                        width: Core.TextStyles.callout; height: width; pointSize: width
                                        color: Core.Palette.secondaryLabel
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: filename
                                        textFormat: Text.PlainText
                                        elide: Text.ElideMiddle
                                        font.pixelSize: Core.TextStyles.callout
                                        color: Core.Palette.label
                                    }
                                    Text {
                                        text: sizeText
                                        textFormat: Text.PlainText
                                        font.pixelSize: Core.TextStyles.callout
                                        color: Core.Palette.secondaryLabel
                                    }
                                    SymbolImage {
                                        objectName: "removeAttachment"
                                        name: "xmark"
                                        width: Core.TextStyles.callout; height: width; pointSize: width
                                        color: Core.Palette.secondaryLabel
                                        MouseArea {
                                            anchors.fill: parent
                                            onClicked: sheetModel.removeAttachment(id)
                                        }
                                    }
                                }
                            }

                            RowLayout {
                                objectName: "automaticRow"
                                Layout.fillWidth: true
                                spacing: 8
                                CheckBox {
                                    objectName: "includeAutomatic"
                                    checked: sheetModel.includeAutomatic
                                    onToggled: sheetModel.includeAutomatic = checked
                                    padding: 0
                                }
                                SymbolImage {
                                    name: "doc.text.magnifyingglass"
                                    width: Core.TextStyles.callout; height: width; pointSize: width
                                    color: Core.Palette.secondaryLabel
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: qsTr("Include recent app logs and diagnostics")
                                    elide: Text.ElideRight
                                    font.pixelSize: Core.TextStyles.callout
                                    color: Core.Palette.label
                                }
                                Button {
                                    objectName: "reviewAutomatic"
                                    text: qsTr("Review…")
                                    flat: true
                                    enabled: sheetModel.includeAutomatic && !sheetModel.isReviewing
                                    onClicked: {
                                        sheetModel.review()
                                        review.open()
                                    }
                                }
                            }
                        }
                    }

                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Logs and attached files are only visible to Norvane support.")
                        wrapMode: Text.Wrap
                        font.pixelSize: Core.TextStyles.caption
                        color: Core.Palette.secondaryLabel
                    }
                    Text {
                        objectName: "attachmentLimit"
                        Layout.fillWidth: true
                        visible: sheetModel.attachmentValidationMessage !== ""
                        text: sheetModel.attachmentValidationMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Core.TextStyles.caption
                        color: Core.Palette.systemRed
                    }
                    Text {
                        objectName: "maximumNote"
                        visible: sheetModel.maximumNote !== ""
                        text: sheetModel.maximumNote
                        font.pixelSize: Core.TextStyles.caption
                        color: Core.Palette.secondaryLabel
                    }
                }

                Text {
                    objectName: "submitError"
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    visible: sheetModel.errorMessage !== ""
                    text: sheetModel.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Core.TextStyles.callout
                    color: Core.Palette.systemRed
                }

                Item { implicitHeight: 8 }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Core.Palette.subtleFill }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20

            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: sheetModel.cancel()
            }
            Item { Layout.fillWidth: true }
            Row {
                visible: sheetModel.isSubmitting
                spacing: 8
                rightPadding: 8
                BusyIndicator {
                    objectName: "submitSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18; height: 18
                    palette.text: Core.Palette.secondaryLabel
                    running: parent.visible
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: sheetModel.isCollectingLogs
                    text: qsTr("Collecting logs...")
                    font.pixelSize: Core.TextStyles.callout
                    color: Core.Palette.secondaryLabel
                }
            }
            Button {
                objectName: "sheetSubmit"
                text: qsTr("Submit")
                highlighted: true
                enabled: sheetModel.canSubmit
                onClicked: sheetModel.submit()
            }
        }
    }

    Popup {
        id: review
        objectName: "reviewPopup"
        parent: sheet
        anchors.centerIn: parent
        width: sheet.width - 32
        height: sheet.height - 64
        modal: true
        padding: 16
        background: GlassFallback { cornerRadius: 12 }

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Text {
                text: qsTr("What will be sent")
                font.pixelSize: Core.TextStyles.headline
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: sheetModel.isReviewing
                running: visible
                palette.text: Core.Palette.secondaryLabel
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !sheetModel.isReviewing
                TextArea {
                    objectName: "reviewText"
                    readOnly: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: "monospace"
                    font.pixelSize: 11
                    text: sheetModel.reviewText
                }
            }
            Button {
                Layout.alignment: Qt.AlignRight
                objectName: "reviewDone"
                text: qsTr("Done")
                onClicked: review.close()
            }
        }
    }
}
