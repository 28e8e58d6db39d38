import QtQuick
import QtQuick.Layouts
import Norvane.Core as Core
import Norvane.Product

// One request inside a topic: its vote column beside its title and description, on a card that fills
// the width it is given.
Item {
    id: row

    // id, title, description, votes, canVote
    required property var item
    readonly property bool voted: FeedbackVoteController.revision, FeedbackVoteController.isItemVoted(item.id)

    objectName: "itemRow"
    implicitWidth: 480
    implicitHeight: content.implicitHeight + 24

    GlassFallback {
        anchors.fill: parent
        cornerRadius: 14
    }

    RowLayout {
        id: content
        anchors { fill: parent; margins: 12 }
        spacing: 12

        FeedbackVoteButton {
            Layout.alignment: Qt.AlignVCenter
            arrowSize: 10
            countSize: 14
            columnWidth: 36
            enabled: row.item.canVote
            voted: row.voted
            count: row.item.votes
            onVote: FeedbackVoteController.toggleItemVote(row.item.id, row.item.votes)
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Text {
                objectName: "itemTitle"
                Layout.fillWidth: true
                visible: row.item.title !== ""
                text: row.item.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Core.Palette.label
            }
            Text {
                objectName: "itemDescription"
                Layout.fillWidth: true
                visible: row.item.description !== ""
                text: row.item.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: row.item.title === "" ? 13 : 12
                color: Core.Palette.secondaryLabel
            }
        }
    }
}
