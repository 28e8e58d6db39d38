import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.App

// The tag-blocking group: the switch, and while blocking is on the tags as removable chips and a field
// that adds one with Return or "+".
MaterialGroupBox {
    id: section

    BlockedTagsModel {
        id: tags
    }

    ColumnLayout {
        width: section.contentWidth
        spacing: 8

        SettingsSwitchRow {
            Layout.fillWidth: true
            text: qsTr("Hide content with specific tags")
            checked: tags.enableTagBlocking
            onToggled: on => tags.enableTagBlocking = on
        }
        Rectangle {
            visible: tags.enableTagBlocking
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: CardColors.separator
        }
        FlowLayout {
            objectName: "tagChips"
            visible: tags.enableTagBlocking && tags.count > 0
            Layout.fillWidth: true
            spacing: 6
            alignment: FlowLayout.Leading

            Repeater {
                model: tags
                delegate: BlockedTagChip {
                    maximumWidth: section.contentWidth
                    onRemove: tags.removeTag(tag)
                }
            }
        }
        RowLayout {
            visible: tags.enableTagBlocking
            Layout.fillWidth: true
            spacing: 6

            TextField {
                id: field
                objectName: "newTag"
                Layout.fillWidth: true
                placeholderText: qsTr("Add tag…")
                font.pixelSize: 12
                background: null
                onAccepted: text = tags.addTag(text)
            }
            AbstractButton {
                objectName: "addTag"
                implicitWidth: plus.implicitWidth + 4
                implicitHeight: plus.implicitHeight
                onClicked: field.text = tags.addTag(field.text)
                contentItem: Text {
                    id: plus
                    text: "+"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Core.Palette.secondaryLabel
                }
            }
        }
    }
}
