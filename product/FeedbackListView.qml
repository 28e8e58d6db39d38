import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Norvane.Product

// The board's topics on a screen of their own: a header with refresh and add, the Active/Completed
// filter, the rows, and sheets for a topic's detail and for new feedback.
Item {
    id: screen

    readonly property alias model: listModel
    // The sheets' surface: the board cards' window colour, opaque.
    readonly property color sheetColor: Core.Palette.isDark ? Qt.rgba(0.196, 0.196, 0.196, 1)
                                                            : Qt.rgba(0.925, 0.925, 0.925, 1)

    objectName: "feedbackList"
    implicitWidth: 560
    implicitHeight: 640

    FeedbackListModel {
        id: listModel
    }

    Component.onCompleted: listModel.appear()
    Component.onDestruction: listModel.disappear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 12

            Text {
                text: qsTr("Feature Requests")
                font.pixelSize: Core.TextStyles.title2
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }
            Item { Layout.fillWidth: true }
            SymbolImage {
                objectName: "refreshButton"
                name: "arrow.clockwise"
                width: 16; height: 16; pointSize: 16
                color: listModel.isLoading ? Core.Palette.tertiaryLabel : Core.Palette.label
                MouseArea {
                    anchors.fill: parent
                    enabled: !listModel.isLoading
                    onClicked: listModel.refresh()
                }
            }
            SymbolImage {
                objectName: "addButton"
                name: "plus.circle.fill"
                width: Core.TextStyles.title3; height: width; pointSize: width
                color: Core.Palette.label
                MouseArea {
                    anchors.fill: parent
                    onClicked: listModel.showCreateSheet = true
                }
            }
        }

        FeedbackFilterPicker {
            objectName: "listFilter"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            labels: listModel.filterLabels
            equalSegments: true
            currentIndex: listModel.selectedFilter
            onCurrentIndexChanged: listModel.selectedFilter = currentIndex
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Core.Palette.subtleFill }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "listLoading"
                anchors.centerIn: parent
                visible: listModel.contentCase === 0
                running: visible
            }
            Column {
                objectName: "listEmpty"
                anchors.centerIn: parent
                spacing: 8
                visible: listModel.contentCase === 1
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
            ListView {
                objectName: "listTopics"
                anchors.fill: parent
                visible: listModel.contentCase === 2
                clip: true
                spacing: 8
                topMargin: 16
                bottomMargin: 16
                model: listModel.filteredTopics
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: FeedbackTopicRow {
                    required property var model
                    x: 16
                    width: ListView.view.width - 32
                    topic: model
                    onSelected: listModel.selectTopic(model.id)
                }
            }
        }
    }

    Loader {
        active: listModel.hasSelectedTopic
        sourceComponent: Core.Sheet {
            parent: screen
            preferredWidth: 520
            preferredHeight: 500
            // The style's light window colour would sit under the dark appearance's text.
            palette.window: screen.sheetColor
            content: FeedbackTopicDetailView {
                topic: listModel.selectedTopic
                onDismissed: listModel.clearSelection()
            }
            Component.onCompleted: open()
            onClosed: listModel.clearSelection()
        }
    }
    Loader {
        active: listModel.showCreateSheet
        sourceComponent: Core.Sheet {
            parent: screen
            preferredWidth: 480
            preferredHeight: 620
            palette.window: screen.sheetColor
            content: CreateFeedbackView {
                onDismissed: listModel.showCreateSheet = false
                onCreated: listModel.itemCreated()
            }
            Component.onCompleted: open()
            onClosed: listModel.showCreateSheet = false
        }
    }
}
