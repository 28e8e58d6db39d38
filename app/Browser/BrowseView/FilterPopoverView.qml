import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The six sections of the Browse filters: each chip takes effect at once through the page model.
Column {
    id: panel

    required property BrowsePageModel model

    objectName: "filterPanel"
    // It floats over the grid: the cards under it take no hover or click.
    CardPromotion.interactionExclusion: true
    width: 348
    padding: 16
    spacing: 16

    Repeater {
        model: panel.model.sections

        Column {
            id: section
            required property var modelData
            required property int index
            readonly property var chosen: section.modelData.key === "sort" ? [panel.model.selection.sort]
                                                                            : panel.model.selection[section.modelData.key]
            width: 316
            spacing: 16

            Rectangle {
                visible: section.index > 0
                width: parent.width
                height: 1
                color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                               Core.Palette.secondaryLabel.b, 0.25)
            }

            Column {
                width: parent.width
                spacing: 8

                Item {
                    width: parent.width
                    height: Math.max(sectionTitle.implicitHeight, clearButton.implicitHeight)

                    Text {
                        id: sectionTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: section.modelData.title.toUpperCase()
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Core.Palette.secondaryLabel
                    }

                    AbstractButton {
                        id: clearButton
                        objectName: "clear " + section.modelData.key
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        visible: section.modelData.key !== "sort" && section.chosen.length > 0
                        onClicked: panel.model.clear(section.modelData.key)
                        contentItem: Text {
                            text: qsTr("Clear")
                            font.pixelSize: 11
                            font.weight: section.modelData.key === "resolutions" ? Font.Medium : Font.Normal
                            color: Core.Palette.secondaryLabel
                        }
                    }
                }

                FlowLayout {
                    width: parent.width
                    height: implicitHeight
                    spacing: 6
                    alignment: FlowLayout.Leading

                    Repeater {
                        model: section.modelData.options

                        Loader {
                            id: chipLoader
                            required property var modelData
                            readonly property bool chosen: section.chosen.indexOf(chipLoader.modelData.raw) >= 0
                            sourceComponent: section.modelData.key === "colors" ? colorChip : textChip

                            Component {
                                id: textChip
                                FilterChip {
                                    objectName: "chip " + chipLoader.modelData.title
                                    title: chipLoader.modelData.title
                                    tooltip: chipLoader.modelData.tooltip
                                    isSelected: chipLoader.chosen
                                    onClicked: section.modelData.key === "sort"
                                               ? panel.model.chooseSort(chipLoader.modelData.raw)
                                               : panel.model.toggle(section.modelData.key, chipLoader.modelData.raw)
                                }
                            }

                            Component {
                                id: colorChip
                                ColorChip {
                                    objectName: "chip " + chipLoader.modelData.title
                                    title: chipLoader.modelData.title
                                    tooltip: chipLoader.modelData.tooltip
                                    swatch: chipLoader.modelData.color
                                    isSelected: chipLoader.chosen
                                    onClicked: panel.model.toggle("colors", chipLoader.modelData.raw)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
