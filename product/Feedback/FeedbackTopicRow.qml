import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Norvane.Product

// One topic's card: its vote column, then the title with its badges, the summary and the number of
// requests. Hovering lifts and tints it; a click selects it.
Item {
    id: row

    // The topic's row values (FeedbackTopicsMirror::topicRow).
    required property var topic
    // The card's later look (GlassFallback.glass).
    property bool glass: false
    readonly property bool isHovered: hover.hovered
    readonly property bool voted: FeedbackVoteController.revision, FeedbackVoteController.isTopicVoted(topic.id)
    signal selected()
    signal hoverChanged(bool hovered)

    objectName: "topicRow"
    implicitWidth: 560
    implicitHeight: content.implicitHeight + 28
    scale: isHovered ? 1.01 : 1

    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    GlassFallback {
        anchors.fill: parent
        cornerRadius: 16
        glass: row.glass
    }

    Rectangle {
        objectName: "hoverTint"
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, row.isHovered ? 0.04 : 0)
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: row.hoverChanged(hovered ? true : vote.hovered)
    }
    TapHandler {
        onTapped: row.selected()
    }

    RowLayout {
        id: content
        anchors { fill: parent; margins: 14 }
        spacing: 12

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: row.topic.isPending ? spinner.implicitHeight + 8 : vote.implicitHeight
            Layout.alignment: Qt.AlignVCenter

            BusyIndicator {
                id: spinner
                objectName: "pendingSpinner"
                anchors.centerIn: parent
                visible: row.topic.isPending
                running: visible
                width: 20
                height: 20
                padding: 0
                // The style draws its ring in the light scheme's text colour.
                palette.text: Core.Palette.secondaryLabel
            }
            FeedbackVoteButton {
                id: vote
                anchors.fill: parent
                visible: !row.topic.isPending
                enabled: row.topic.canVote
                voted: row.voted
                count: row.topic.voteCount
                onVote: FeedbackVoteController.toggleTopicVote(row.topic.id, row.topic.voteCount)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    objectName: "topicTitle"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: row.topic.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Core.Palette.label
                }
                FeedbackCategoryBadge {
                    Layout.alignment: Qt.AlignTop
                    visible: row.topic.showsCategoryBadge
                    category: row.topic.category
                }
                FeedbackStatusBadge {
                    Layout.alignment: Qt.AlignTop
                    status: row.topic.status
                }
            }
            Text {
                objectName: "topicSummary"
                Layout.fillWidth: true
                visible: row.topic.summary !== ""
                text: row.topic.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Core.Palette.secondaryLabel
            }
            Text {
                objectName: "requestCount"
                text: row.topic.requestCountText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Core.Palette.tertiaryLabel
            }
        }
    }
}
