import QtQuick
import Norvane.Core as Core
import Norvane.Product

// Item rows: with a title and a description, a description alone, neither, a voted one and one that
// takes no votes.
Rectangle {
    width: 560
    height: 420
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    Column {
        anchors { fill: parent; margins: 20 }
        spacing: 8
        Repeater {
            model: [
                { id: "item-full", title: "Icon", description: "Please match the panel colour.", votes: 4, canVote: true },
                { id: "item-text", title: "", description: "Same here on a dark panel.", votes: 1, canVote: true },
                { id: "item-empty", title: "", description: "", votes: 0, canVote: true },
                { id: "item-voted", title: "Voted", description: "The arrow and the count in the accent colour.", votes: 7, canVote: true },
                { id: "item-closed", title: "Completed", description: "Its vote takes no clicks.", votes: 2, canVote: false }
            ]
            FeedbackItemRow {
                required property var modelData
                width: parent.width
                item: modelData
            }
        }
    }
}
