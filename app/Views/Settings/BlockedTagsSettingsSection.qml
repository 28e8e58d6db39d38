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

    // Changes after the first layout animate; the chips shown on opening simply stand there.
    property bool animates: false
    Component.onCompleted: Qt.callLater(() => section.animates = true)

    // The group grows and shrinks with the switch.
    Behavior on implicitHeight {
        enabled: section.animates
        NumberAnimation { duration: 250; easing: Core.Animations.easeInOut }
    }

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
            opacity: tags.enableTagBlocking ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing: Core.Animations.easeInOut } }
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: CardColors.separator
        }
        FlowLayout {
            id: chips
            objectName: "tagChips"
            visible: tags.enableTagBlocking && tags.count > 0
            Layout.fillWidth: true
            spacing: 6
            alignment: FlowLayout.Leading

            Repeater {
                model: tags
                delegate: BlockedTagChip {
                    id: chip
                    maximumWidth: section.contentWidth
                    animates: section.animates
                    onRemove: {
                        // A copy leaves from where the chip stood while the others close up.
                        const at = chip.mapToItem(departing, 0, 0)
                        departingChip.createObject(departing, {tag: chip.tag, x: at.x, y: at.y,
                                                               maximumWidth: chip.maximumWidth})
                        tags.removeTag(tag)
                    }
                }
            }
        }
        RowLayout {
            visible: tags.enableTagBlocking
            opacity: tags.enableTagBlocking ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing: Core.Animations.easeInOut } }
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

    // Chips on their way out, above the group's content.
    Item {
        id: departing
        anchors.fill: parent
        z: 1
    }
    Component {
        id: departingChip
        BlockedTagChip {
            id: leaving
            objectName: "departingTagChip"
            enabled: false
            transformOrigin: Item.Center
            NumberAnimation on scale { to: 0.8; duration: 200; easing: Core.Animations.easeInOut }
            NumberAnimation on opacity {
                to: 0
                duration: 200
                easing: Core.Animations.easeInOut
                onFinished: leaving.destroy()
            }
        }
    }
}
