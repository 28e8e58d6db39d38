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

    preferredWidth: 400
    preferredHeight: 550
    content: ColumnLayout {
        spacing: 8
        anchors.margins: 30

        Label {
            text: "Edit Profile"
            font.pixelSize: 22
            font.weight: Font.DemiBold
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
        }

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
            AbstractButton {
                objectName: "removeAvatarButton"
                visible: sheet.model !== null && sheet.model.hasAvatar
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.topMargin: 8
                width: 26
                height: 26
                contentItem: SymbolImage { name: "xmark.circle.fill"; pointSize: 24; color: "white" }
                onClicked: sheet.model.clearAvatar()
            }
        }
        Button {
            objectName: "changeAvatarButton"
            text: "Change Avatar"
            Layout.alignment: Qt.AlignHCenter
            onClicked: fileDialog.open()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            TextField {
                objectName: "displayNameField"
                placeholderText: "Display Name"
                text: sheet.model ? sheet.model.displayName : ""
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
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            TextField {
                objectName: "bioField"
                placeholderText: "Bio"
                text: sheet.model ? sheet.model.bio : ""
                Layout.fillWidth: true
                onTextEdited: sheet.model.bio = text
            }
            Label {
                text: (sheet.model ? sheet.model.bioLength : 0) + "/48"
                font.pixelSize: Core.TextStyles.caption
                color: Core.Palette.secondaryLabel
            }
        }
        TextField {
            objectName: "websiteField"
            placeholderText: "Website"
            text: sheet.model ? sheet.model.website : ""
            inputMethodHints: Qt.ImhUrlCharactersOnly
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            onTextEdited: sheet.model.website = text
            onAccepted: sheet.model.submitWebsite()
        }
        Label {
            objectName: "websiteError"
            visible: text !== ""
            text: sheet.model ? sheet.model.websiteError : ""
            color: Core.Palette.brightRed
            font.pixelSize: 11
            Layout.leftMargin: 30
        }
        Switch {
            objectName: "publicSwitch"
            text: "Public Profile"
            checked: sheet.model ? sheet.model.isPublic : true
            onToggled: sheet.model.isPublic = checked
            Layout.leftMargin: 30
        }
        Label {
            text: "When disabled, other users won't be able to view your profile, including your submissions or stats."
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Core.Palette.secondaryLabel
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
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
