import QtQuick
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
    implicitHeight: Math.max(vote.implicitHeight, texts.contentHeight) + 24

    GlassFallback {
        anchors.fill: parent
        cornerRadius: 14
    }

    // The vote column, then the texts, 12 apart inside 12 of padding. The card's height comes from
    // the wrapped texts at the width the card is given, at once, so the list places the rows below
    // it clear of it (a layout would wrap them only in a later pass).
    FeedbackVoteButton {
        id: vote
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        arrowSize: 10
        countSize: 14
        columnWidth: 36
        enabled: row.item.canVote
        voted: row.voted
        count: row.item.votes
        onVote: FeedbackVoteController.toggleItemVote(row.item.id, row.item.votes)
    }

    Column {
        id: texts
        readonly property real contentHeight: (title.visible ? title.implicitHeight : 0)
                                              + (title.visible && description.visible ? 4 : 0)
                                              + (description.visible ? description.implicitHeight : 0)
        x: vote.x + vote.width + 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - x - 12)
        spacing: 4

        Text {
            id: title
            objectName: "itemTitle"
            width: parent.width
            visible: row.item.title !== ""
            text: row.item.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Core.Palette.label
        }
        Text {
            id: description
            objectName: "itemDescription"
            width: parent.width
            visible: row.item.description !== ""
            text: row.item.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: row.item.title === "" ? 13 : 12
            color: Core.Palette.secondaryLabel
        }
    }
}
