import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The sheet that creates a playlist (no `editingId`) or edits one: a name and an optional artwork,
// chosen in the open panel or dropped on the well. It ends itself when it closes.
Core.Sheet {
    id: sheet

    property alias editingId: sheetModel.editingId
    readonly property alias model: sheetModel
    readonly property alias well: well
    readonly property alias nameField: nameField

    preferredWidth: 340
    preferredHeight: body.implicitHeight

    onOpened: nameField.forceActiveFocus()
    onClosed: destroy()

    PlaylistSheetModel {
        id: sheetModel
        onSaved: sheet.close()
    }

    FileChooser {
        id: openPanel
        objectName: "openPanel"
        fileMode: FileChooser.OpenFile
        acceptLabel: "Choose"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.bmp *.webp *.tif *.tiff)"]
        onAccepted: sheetModel.chooseFile(selectedFile)
    }

    content: ColumnLayout {
        id: body
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 20

            Label {
                objectName: "sheetTitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                text: sheetModel.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 160
                implicitHeight: 160

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)
                }
                ArtworkDropTarget {
                    id: well
                    objectName: "artworkWell"
                    anchors.fill: parent
                    cornerRadius: 12
                    image: sheetModel.artwork
                    onImageDropped: (image) => sheetModel.dropImage(image)
                    onFileDropped: (url) => sheetModel.chooseFile(url)
                }
                Column {
                    anchors.centerIn: parent
                    visible: !sheetModel.hasArtwork
                    spacing: 8
                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 36
                        height: 32
                        pointSize: 32
                        name: "photo.badge.plus"
                        color: Core.Palette.secondaryLabel
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Add Artwork"
                        font.pixelSize: 11
                        opacity: 0.5
                    }
                }
                Rectangle {
                    objectName: "hoverDim"
                    anchors.fill: parent
                    radius: 12
                    color: "black"
                    opacity: 0.3
                    visible: wellArea.containsMouse && !well.draggingOver
                }
                Rectangle {
                    objectName: "wellEdge"
                    anchors.fill: parent
                    radius: 12
                    color: well.draggingOver
                           ? Qt.rgba(Core.Palette.controlAccent.r, Core.Palette.controlAccent.g,
                                     Core.Palette.controlAccent.b, 0.12)
                           : "transparent"
                    border.width: well.draggingOver ? 2 : 1
                    border.color: well.draggingOver
                                  ? Core.Palette.controlAccent
                                  : Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
                }
                MouseArea {
                    id: wellArea
                    objectName: "wellArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: openPanel.open()
                }
                Item {
                    objectName: "removeArtworkButton"
                    visible: sheetModel.hasArtwork
                    width: 26
                    height: 26
                    x: parent.width - width / 2 - 9
                    y: -width / 2 + 9
                    SymbolImage {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        pointSize: 18
                        name: "xmark.circle.fill"
                        color: Core.Palette.secondaryLabel
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: sheetModel.removeArtwork()
                    }
                }
            }

            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                placeholderText: "Name"
                text: sheetModel.name
                onTextEdited: sheetModel.name = text
                onAccepted: sheetModel.save()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14

            Button {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: sheet.close()
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "confirmButton"
                text: sheetModel.confirmTitle
                enabled: sheetModel.canSave
                // Bordered prominent: filled with the accent.
                palette.button: Core.Palette.controlAccent
                palette.buttonText: "white"
                opacity: enabled ? 1 : 0.45
                onClicked: sheetModel.save()
            }
        }
    }

    // Return anywhere in the sheet is the default action; the field's own Return comes first and is
    // consumed there, so one press saves once.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened && !nameField.activeFocus
        onActivated: sheetModel.save()
    }
}
