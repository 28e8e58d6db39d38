import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI

// Category, tags, description and link of a vistrel to publish; the model stores each edit by the
// publishing rules.
ColumnLayout {
    id: root

    // The EditorInspectorModel.
    required property QtObject inspector

    spacing: 12

    component Caption: Text {
        objectName: "caption"
        font.pixelSize: TextStyles.caption
        color: Core.Palette.secondaryLabel
    }
    component Hint: Text {
        objectName: "hint"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: TextStyles.caption
        color: Core.Palette.tertiaryLabel
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: qsTr("Category") }
        Button {
            id: categoryButton
            objectName: "categoryMenuButton"
            Layout.fillWidth: true
            flat: true
            padding: 0
            onClicked: categoryMenu.popup(categoryButton, 0, categoryButton.height)
            background: Rectangle {
                radius: 6
                color: palette.base
                border.color: palette.mid
                border.width: 1
            }
            contentItem: RowLayout {
                spacing: 6
                Item { width: 2 }
                SymbolImage {
                    objectName: "categorySymbol"
                    visible: root.inspector.category !== ""
                    width: 13; height: 13
                    name: root.inspector.categorySymbol
                    color: palette.windowText
                }
                Text {
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    text: root.inspector.category !== "" ? root.inspector.categoryTitle : qsTr("Select category")
                    textFormat: Text.PlainText
                    color: root.inspector.category !== "" ? palette.windowText : Core.Palette.secondaryLabel
                    font.pixelSize: 13
                }
                Item { Layout.fillWidth: true }
                SymbolImage {
                    width: 10; height: 12
                    name: "chevron.up.chevron.down"
                    pointSize: TextStyles.caption
                    color: Core.Palette.secondaryLabel
                }
                Item { width: 2 }
            }
            Menu {
                id: categoryMenu
                objectName: "categoryMenu"
                MenuItem { text: qsTr("Select category"); onTriggered: root.inspector.category = "" }
                MenuSeparator {}
                Repeater {
                    model: root.inspector.categories
                    MenuItem {
                        id: categoryItem
                        required property var modelData
                        objectName: "category:" + modelData.id
                        text: modelData.title.replace("&", "&&")
                        onTriggered: root.inspector.category = modelData.id
                        contentItem: Row {
                            spacing: 6
                            SymbolImage {
                                objectName: "categoryItemSymbol"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 13; height: 13
                                name: categoryItem.modelData.symbol
                                color: categoryItem.highlighted ? palette.highlightedText : palette.windowText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: categoryItem.modelData.title
                                textFormat: Text.PlainText
                                font: categoryItem.font
                                color: categoryItem.highlighted ? palette.highlightedText : palette.windowText
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: qsTr("Tags") }
        TextField {
            id: tagsField
            objectName: "tagsField"
            Layout.fillWidth: true
            placeholderText: qsTr("e.g. nature,abstract,calm")
            onTextEdited: root.inspector.tags = text
            // While typing, the field keeps what was typed; the draft holds it cleaned up.
            Binding on text { value: root.inspector.tags; when: !tagsField.activeFocus }
        }
        Hint { text: qsTr("2-5 comma-separated tags that describe the scene") }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: qsTr("Description") }
        TextArea {
            objectName: "descriptionField"
            Layout.fillWidth: true
            Layout.preferredHeight: 2 * font.pixelSize * 1.4 + topPadding + bottomPadding
            wrapMode: TextArea.Wrap
            placeholderText: qsTr("Optional description (0-100 characters)")
            text: root.inspector.details
            onTextChanged: if (text !== root.inspector.details) root.inspector.details = text
            background: Rectangle { radius: 6; color: palette.base; border.color: palette.mid }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: qsTr("Link") }
        ColumnLayout {
            objectName: "linkFields"
            Layout.fillWidth: true
            spacing: 6
            TextField {
                objectName: "linkTitleField"
                Layout.fillWidth: true
                placeholderText: qsTr("Link title (e.g. Artist Website)")
                text: root.inspector.linkTitle
                onTextEdited: root.inspector.linkTitle = text
            }
            TextField {
                id: linkField
                objectName: "linkURLField"
                Layout.fillWidth: true
                placeholderText: "https://example.com"
                onTextEdited: root.inspector.linkURL = text
                Binding on text { value: root.inspector.linkURL; when: !linkField.activeFocus }
            }
        }
        Hint { text: qsTr("Add an optional link to credit the creator or source") }
    }
}
