import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Norvane.Product

// The feedback board: a gradient headline and its description over an aurora band, the topics its
// filter keeps, and an overlay layer with a topic's detail (grown out of its card) or the create
// sheet. The filter, "Discord" and "Submit" are the page's toolbar items.
Item {
    id: board

    // The headline's product; the default title names it.
    property string productName: "Vistrel"
    property string title: boardModel.defaultTitle(productName)
    property var description: boardModel.defaultDescription()
    property var colors: []
    property real bottomInset: 0
    readonly property alias model: boardModel
    readonly property string navigationTitle: qsTr("Feedback")
    readonly property Component toolbarItems: toolbarGroup

    objectName: "feedbackBoard"

    // What the list area shows (FeedbackTopicsMirror::ContentCase).
    readonly property bool loadingShown: boardModel.contentCase === 0
    readonly property bool emptyShown: boardModel.contentCase === 1
    readonly property bool listShown: boardModel.contentCase === 2

    FeedbackBoardModel {
        id: boardModel
    }

    Component.onCompleted: boardModel.appear()
    Component.onDestruction: boardModel.disappear()

    Component {
        id: toolbarGroup
        RowLayout {
            spacing: 10

            FeedbackFilterPicker {
                objectName: "feedbackFilter"
                labels: boardModel.filterLabels
                currentIndex: boardModel.selectedFilter
                onCurrentIndexChanged: boardModel.selectedFilter = currentIndex
            }
            Core.ToolbarButton {
                objectName: "discordButton"
                onClicked: boardModel.openCommunityPage()
                FeedbackToolbarLabel { text: qsTr("Discord"); symbol: "bubble.left.and.bubble.right" }
            }
            Core.ToolbarButton {
                objectName: "submitButton"
                onClicked: boardModel.openCreateSheet()
                FeedbackToolbarLabel { text: qsTr("Submit"); symbol: "plus" }
            }
        }
    }

    // The band: behind the page, not scrolling.
    Item {
        id: band
        objectName: "feedbackBand"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 650
        layer.enabled: true
        layer.effect: OpacityMask { maskSource: bandMask }

        Item {
            id: bandBase
            anchors.fill: parent

            Item {
                id: auroraGroup
                anchors.fill: parent
                visible: false
                clip: true
                // Square, so its bands (turned a quarter) reach both sides of a wide band.
                AuroraView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(parent.width, parent.height)
                    height: width
                    opacity: 0.35
                    spots: board.colors
                    speed: 0.1
                }
            }
            SaturationEffect {
                id: saturatedAurora
                anchors.fill: parent
                source: ShaderEffectSource { sourceItem: auroraGroup; hideSource: true }
                saturation: 3.5
            }
            Core.VisualEffectView {
                anchors.fill: parent
                material: 13
                blendingMode: 1
                materialState: 1
                emphasized: false
                backdrop: saturatedAurora
            }
        }
        FeedbackGrain {
            id: grain
            anchors.fill: parent
            side: 128
            visible: false
        }
        // The overlay blend of the grain over the band: hard light with the two swapped.
        Blend {
            anchors.fill: parent
            source: grain
            foregroundSource: bandBase
            mode: "hardLight"
            opacity: 0.05
        }
    }
    Item {
        id: bandMask
        width: band.width
        height: band.height
        visible: false
        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(0, height)
            gradient: Gradient {
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.15) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    ListView {
        id: list
        objectName: "topicList"
        anchors.fill: parent
        clip: true
        spacing: 8
        model: board.listShown ? boardModel.filteredTopics : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: Column {
            width: list.width
            topPadding: 40
            spacing: 18

            ColumnLayout {
                objectName: "feedbackHeader"
                x: 20
                width: parent.width - 40
                spacing: 18

                Item {
                    id: headline
                    objectName: "headline"
                    Layout.fillWidth: true
                    implicitHeight: headlineText.implicitHeight

                    Text {
                        id: headlineText
                        width: parent.width
                        text: board.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 36
                        font.bold: true
                        font.letterSpacing: -0.5
                        visible: false
                    }
                    LinearGradient {
                        id: headlineFill
                        width: headlineText.contentWidth
                        height: headlineText.contentHeight
                        visible: false
                        start: Qt.point(width / 2, height / 2)
                        end: Qt.point(width, height)
                        gradient: Gradient {
                            id: headlineGradient
                        }
                        Component.onCompleted: board.fillGradient(headlineGradient)
                        Connections {
                            target: board
                            function onColorsChanged() { board.fillGradient(headlineGradient) }
                        }
                        Connections {
                            target: Core.Palette
                            function onLabelChanged() { board.fillGradient(headlineGradient) }
                        }
                    }
                    OpacityMask {
                        width: headlineText.contentWidth
                        height: headlineText.contentHeight
                        source: headlineFill
                        maskSource: headlineText
                    }
                }
                ColumnLayout {
                    objectName: "feedbackDescription"
                    Layout.fillWidth: true
                    visible: board.description.length > 0
                    Repeater {
                        model: board.description
                        Text {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 17
                            color: Core.Palette.label
                        }
                    }
                }
            }

            Item {
                objectName: "listArea"
                width: parent.width
                height: board.listShown ? 8 : 40 + stateColumn.implicitHeight

                BusyIndicator {
                    objectName: "loadingIndicator"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    visible: board.loadingShown
                    running: visible
                    palette.text: Core.Palette.secondaryLabel
                }
                Column {
                    id: stateColumn
                    objectName: "emptyState"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 40
                    spacing: 8
                    visible: board.emptyShown
                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "tray"
                        width: 32; height: 32; pointSize: 32
                        color: Core.Palette.secondaryLabel
                    }
                    Text {
                        text: qsTr("No topics found")
                        font.pixelSize: Core.TextStyles.headline
                        font.weight: Font.DemiBold
                        color: Core.Palette.secondaryLabel
                    }
                }
            }
        }
        footer: Item { width: list.width; height: board.bottomInset }

        delegate: FeedbackTopicRow {
            required property var model
            required property int index
            x: 20
            width: list.width - 40
            topic: model
            z: model.isRaised ? 1 : 0
            opacity: model.isOpen ? 0 : 1
            onSelected: boardModel.openDetail(model.id)
            onHoverChanged: hovered => boardModel.setRowHovered(model.id, hovered)
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
            NumberAnimation { property: "y"; from: list.headerItem ? list.headerItem.height - 40 : 0; duration: 400; easing.type: Easing.OutCubic }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        move: Transition {
            NumberAnimation { property: "y"; duration: 400; easing.type: Easing.OutCubic }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 400; easing.type: Easing.OutCubic }
        }
    }

    // The headline's gradient: the primary colour, then the colours, evenly spaced.
    function fillGradient(gradient) {
        const colours = [Core.Palette.label].concat(board.colors)
        for (let old = 0; old < gradient.stops.length; ++old)
            gradient.stops[old].destroy()
        const stops = []
        for (let index = 0; index < colours.length; ++index) {
            stops.push(Qt.createQmlObject("import QtQuick; GradientStop {}", gradient))
            stops[index].position = colours.length === 1 ? 0 : index / (colours.length - 1)
            stops[index].color = colours[index]
        }
        gradient.stops = stops
    }

    FeedbackOverlay {
        id: overlay
        anchors.fill: parent
        boardModel: boardModel
        list: list
        bottomInset: board.bottomInset
    }
}
