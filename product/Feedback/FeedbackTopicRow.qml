import QtQuick
import QtQuick.Controls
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
    implicitHeight: Math.max(voteColumn.height, texts.contentHeight) + 28
    scale: isHovered ? 1.01 : 1

    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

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
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: row.hoverChanged(hovered ? true : vote.hovered)
    }
    TapHandler {
        onTapped: row.selected()
    }

    // The vote column, then the texts, 12 apart inside 14 of padding. The card's height comes from
    // the texts at the width the card is given, at once: a layout pass would wrap the summary only
    // after the list had placed the cards below it, and they would stay overlapped.
    Item {
        id: voteColumn
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: row.topic.isPending ? spinner.implicitHeight + 8 : vote.implicitHeight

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

    Column {
        id: texts
        readonly property real contentHeight: titleLine.height + (summary.visible ? 4 + summary.implicitHeight : 0)
                                              + 4 + requestCount.implicitHeight
        x: voteColumn.x + voteColumn.width + 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - x - 14)
        spacing: 4

        Item {
            id: titleLine
            width: parent.width
            height: Math.max(title.implicitHeight, badges.implicitHeight)

            Text {
                id: title
                objectName: "topicTitle"
                anchors { left: parent.left; right: badges.left; rightMargin: 8 }
                text: row.topic.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }
            Row {
                id: badges
                anchors.right: parent.right
                spacing: 8
                FeedbackCategoryBadge {
                    visible: row.topic.showsCategoryBadge
                    category: row.topic.category
                }
                FeedbackStatusBadge {
                    status: row.topic.status
                }
            }
        }
        Text {
            id: summary
            objectName: "topicSummary"
            width: parent.width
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
            id: requestCount
            objectName: "requestCount"
            text: row.topic.requestCountText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Core.Palette.tertiaryLabel
        }
    }
}
