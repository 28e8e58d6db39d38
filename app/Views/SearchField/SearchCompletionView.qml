import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The suggestions under the search field: an optional "Trending" header, then one row per suggestion
// with the typed text emphasised, one highlight shared by the pointer and the keyboard, over the menu
// material with a faint border.
Item {
    id: list

    required property SearchFieldModel model
    property real itemHeight: 21
    property real margin: 9
    property real smallMargin: 5
    property real cornerRadius: 5
    property bool showHeader: false
    property bool selectable: true
    signal selected(string suggestion)

    implicitHeight: SearchCompletionLayout.listHeight(model.suggestions.length, showHeader, itemHeight,
                                                      smallMargin)

    // Leaving the list clears the highlight; entering it changes nothing by itself.
    HoverHandler {
        onHoveredChanged: if (!hovered) list.model.highlightedSuggestion = undefined
    }

    // Rows add their icon and title to what lies under them (plus-lighter). Adding dark text to a light
    // plate would leave it unseen, so in the light the rows are drawn plainly.
    readonly property bool addsContent: Core.Palette.isDark

    // The panel is a window of its own with nothing of ours behind it: the material's tint lies over the
    // menu's opaque base.
    Item {
        id: plate
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            radius: list.cornerRadius
            color: Core.Palette.isDark ? "#2c2c2e" : "#f2f2f2"
        }
        Core.VisualEffectView {
            anchors.fill: parent
            material: 5
            blendingMode: 1
            materialState: 1
            emphasized: false
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: list.width
                    height: list.height
                    radius: list.cornerRadius
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: list.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.05)
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height
        interactive: contentHeight > height
        clip: true

        Column {
            id: column
            width: parent.width
            topPadding: list.smallMargin
            bottomPadding: list.smallMargin

            Item {
                visible: list.showHeader
                width: column.width
                height: list.showHeader ? list.itemHeight : 0
                Text {
                    x: list.smallMargin + list.margin
                    width: parent.width - 2 * x
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Trending"
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Core.Palette.secondaryLabel
                }
            }

            Repeater {
                model: list.model.suggestions

                delegate: Item {
                    id: row
                    required property string modelData
                    readonly property bool highlighted: list.model.highlightedSuggestion === modelData
                    readonly property var parts: SearchCompletionLayout.titleParts(modelData, list.model.string)
                    objectName: "suggestionRow"
                    width: column.width
                    height: list.itemHeight

                    // What the row's content is added to: the plate under the row and the highlight.
                    Item {
                        id: rowBack
                        anchors.fill: parent

                        ShaderEffectSource {
                            anchors.fill: parent
                            visible: list.addsContent
                            sourceItem: list.addsContent ? plate : null
                            sourceRect: Qt.rect(0, row.y - flick.contentY, row.width, row.height)
                        }
                        Rectangle {
                            objectName: "suggestionHighlight"
                            x: list.smallMargin + list.margin
                            width: row.width - 2 * x
                            height: row.height
                            radius: 3
                            visible: row.highlighted
                            color: Qt.rgba(Core.Palette.controlAccent.r, Core.Palette.controlAccent.g,
                                           Core.Palette.controlAccent.b, 0.8)
                        }
                    }

                    ShaderEffect {
                        objectName: "suggestionContent"
                        anchors.fill: parent
                        visible: list.addsContent
                        property variant source: ShaderEffectSource {
                            sourceItem: list.addsContent ? glyphs : null
                            hideSource: list.addsContent
                        }
                        property variant backdrop: ShaderEffectSource {
                            sourceItem: list.addsContent ? rowBack : null
                        }
                        fragmentShader: "qrc:/qt/qml/Vistrel/Views/SearchField/shaders/plusLighter.frag.qsb"
                    }

                    Item {
                        id: glyphs
                        anchors.fill: parent

                        Row {
                            x: list.smallMargin + 2 * list.margin
                            width: row.width - x - list.smallMargin - list.margin
                            height: row.height
                            spacing: 6
                            clip: true

                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                name: "magnifyingglass"
                                color: row.highlighted ? Core.Palette.label : Core.Palette.secondaryLabel
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    objectName: "titleBefore"
                                    text: row.highlighted ? row.modelData : row.parts.before
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: row.highlighted ? Core.Palette.label : Core.Palette.secondaryLabel
                                }
                                Text {
                                    objectName: "titleMatch"
                                    text: row.highlighted ? "" : row.parts.match
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Core.Palette.label
                                }
                                Text {
                                    objectName: "titleAfter"
                                    text: row.highlighted ? "" : row.parts.after
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Core.Palette.secondaryLabel
                                }
                            }
                        }
                    }

                    HoverHandler {
                        onHoveredChanged: if (hovered) list.model.highlightedSuggestion = row.modelData
                    }
                    TapHandler {
                        onTapped: if (list.selectable) list.selected(row.modelData)
                    }
                }
            }
        }
    }
}
