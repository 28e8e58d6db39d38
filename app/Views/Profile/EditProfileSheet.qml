import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// "Edit Profile": the avatar, name, biography, website and the public switch, saved together.
Core.Sheet {
    id: sheet

    property EditProfileModel model

    // A section of the grouped form: its rows on a rounded tint, divided by hairlines.
    component FormSection: Rectangle {
        default property alias rows: rowColumn.data
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        implicitHeight: rowColumn.implicitHeight + 8
        radius: 6
        color: Core.Palette.subtleFill
        border.width: 0.5
        border.color: CardColors.separator

        ColumnLayout {
            id: rowColumn
            x: 10
            y: 4
            width: parent.width - 20
            spacing: 0
        }
    }
    component RowDivider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 0.5
        color: CardColors.separator
    }

    preferredWidth: 400
    preferredHeight: 550
    content: ColumnLayout {
        spacing: 8
        anchors.margins: 30

        Label {
            objectName: "editProfileTitle"
            text: "Edit Profile"
            font.pixelSize: Core.TextStyles.title2
            font.weight: Font.DemiBold
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
        }

        ColumnLayout {
            spacing: 12
            Layout.alignment: Qt.AlignHCenter

            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 140
                Layout.preferredHeight: 140
                Image {
                    id: preview
                    anchors.fill: parent
                    source: sheet.model && sheet.model.hasAvatar ? sheet.model.avatarSource
                                                                 : "qrc:/qt/qml/Vistrel/Views/avatar-large.svg"
                    fillMode: Image.PreserveAspectCrop
                    layer.enabled: true
                    layer.effect: OpacityMask { maskSource: Rectangle { width: 140; height: 140; radius: 70 } }
                }
                // The filled circled cross: a white cross on a disc of black at 0.6, so it shows on any picture.
                AbstractButton {
                    objectName: "removeAvatarButton"
                    visible: sheet.model !== null && sheet.model.hasAvatar
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.topMargin: 8
                    width: 24
                    height: 24
                    contentItem: Rectangle {
                        radius: width / 2
                        color: Qt.rgba(0, 0, 0, 0.6)
                        antialiasing: true

                        Repeater {
                            model: [45, -45]
                            Rectangle {
                                required property int modelData
                                anchors.centerIn: parent
                                width: parent.width * 0.44
                                height: parent.width * 0.09
                                radius: height / 2
                                rotation: modelData
                                antialiasing: true
                                color: "white"
                            }
                        }
                    }
                    onClicked: sheet.model.clearAvatar()
                }
            }
            Button {
                objectName: "changeAvatarButton"
                text: "Change Avatar"
                Layout.alignment: Qt.AlignHCenter
                onClicked: fileDialog.open()
            }
        }

        FormSection {
            objectName: "profileTextSection"

            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: nameField
                    objectName: "displayNameField"
                    placeholderText: "Display Name"
                    text: sheet.model ? sheet.model.displayName : ""
                    background: null
                    Layout.fillWidth: true
                    // The model cuts and always notifies, so the binding shows the cut and stays for the next opening.
                    onTextEdited: sheet.model.displayName = text
                }
                Label {
                    text: (sheet.model ? sheet.model.displayNameLength : 0) + "/16"
                    font.pixelSize: Core.TextStyles.caption
                    color: Core.Palette.secondaryLabel
                }
            }
            RowDivider {}
            RowLayout {
                Layout.fillWidth: true
                // The biography wraps and grows to two lines.
                TextArea {
                    id: bioField
                    objectName: "bioField"
                    placeholderText: "Bio"
                    text: sheet.model ? sheet.model.bio : ""
                    wrapMode: TextEdit.Wrap
                    background: null
                    leftPadding: nameField.leftPadding
                    clip: true
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredHeight: Math.min(contentHeight, 2 * fontMetrics.height) + topPadding + bottomPadding
                    onTextChanged: if (sheet.model && text !== sheet.model.bio) sheet.model.bio = text

                    FontMetrics { id: fontMetrics; font: bioField.font }
                }
                Label {
                    text: (sheet.model ? sheet.model.bioLength : 0) + "/48"
                    font.pixelSize: Core.TextStyles.caption
                    color: Core.Palette.secondaryLabel
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: bioField.topPadding
                }
            }
            RowDivider {}
            TextField {
                objectName: "websiteField"
                placeholderText: "Website"
                text: sheet.model ? sheet.model.website : ""
                inputMethodHints: Qt.ImhUrlCharactersOnly
                background: null
                Layout.fillWidth: true
                onTextEdited: sheet.model.website = text
                onAccepted: sheet.model.submitWebsite()
            }
        }
        Label {
            objectName: "websiteError"
            visible: text !== ""
            text: sheet.model ? sheet.model.websiteError : ""
            color: Core.Palette.brightRed
            font.pixelSize: 11
            Layout.leftMargin: 30
        }
        FormSection {
            objectName: "publicSection"
            Layout.topMargin: 4

            Switch {
                objectName: "publicSwitch"
                text: "Public Profile"
                checked: sheet.model ? sheet.model.isPublic : true
                onToggled: sheet.model.isPublic = checked
            }
        }
        Label {
            objectName: "publicFooter"
            text: "When disabled, other users won't be able to view your profile, including your submissions or stats."
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Core.Palette.secondaryLabel
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            Layout.topMargin: -2
        }
        Label {
            objectName: "saveError"
            visible: text !== ""
            text: sheet.model ? sheet.model.saveError : ""
            textFormat: Text.PlainText
            color: Core.Palette.brightRed
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.leftMargin: 30
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            Layout.bottomMargin: 30
            Button { objectName: "cancelButton"; text: "Cancel"; onClicked: sheet.close() }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "saveButton"
                text: sheet.model && sheet.model.isSaving ? "Saving..." : "Save"
                highlighted: true
                enabled: sheet.model !== null && sheet.model.canSave
                onClicked: sheet.model.save()
            }
        }
    }

    FileChooser {
        id: fileDialog
        title: "Select an image for your avatar"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.heic *.gif *.bmp *.webp)"]
        onAccepted: sheet.model.chooseAvatarFile(selectedFile)
    }
}
