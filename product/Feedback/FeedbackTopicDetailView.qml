import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Norvane.Product

// One topic in full: its header with badges, vote and request count, its cached items, the last
// comment error and the comment box. At most 520 × 500, clipped to its rounded shape.
Item {
    id: detail

    property alias topic: detailModel.topic
    readonly property alias model: detailModel
    signal dismissed()

    objectName: "topicDetail"
    implicitWidth: 520
    implicitHeight: 500
    clip: true

    FeedbackTopicDetailModel {
        id: detailModel
    }

    Component.onCompleted: detailModel.appear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    objectName: "detailTitle"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: detailModel.topic.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Core.TextStyles.title2
                    font.weight: Font.DemiBold
                    color: Core.Palette.label
                }
                Row {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    spacing: 6
                    FeedbackStatusBadge { status: detailModel.status }
                    FeedbackCategoryBadge {
                        visible: detailModel.showsCategoryBadge
                        category: detailModel.category
                    }
                }
                SymbolImage {
                    objectName: "detailClose"
                    Layout.alignment: Qt.AlignTop
                    name: "xmark.circle.fill"
                    width: Core.TextStyles.title2
                    height: Core.TextStyles.title2
                    pointSize: Core.TextStyles.title2
                    color: Core.Palette.secondaryLabel
                    MouseArea {
                        anchors.fill: parent
                        onClicked: detail.dismissed()
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                visible: detailModel.topic.summary !== ""
                text: detailModel.topic.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Core.TextStyles.body
                color: Core.Palette.secondaryLabel
            }
            RowLayout {
                spacing: 16

                Rectangle {
                    id: pill
                    objectName: "detailVote"
                    readonly property color tone: detailModel.isVoted ? Core.Palette.controlAccent : Core.Palette.secondaryLabel
                    implicitWidth: pillRow.implicitWidth + 20
                    implicitHeight: pillRow.implicitHeight + 10
                    radius: 6
                    antialiasing: true
                    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrowtriangle.up.fill"
                            width: 12
                            height: 12
                            pointSize: 12
                            weight: SymbolImage.Bold
                            color: pill.tone
                        }
                        Text {
                            objectName: "detailVoteCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("%1").arg(detailModel.voteCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: pill.tone
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: detailModel.canVote
                        onClicked: detailModel.vote()
                    }
                }
                Row {
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "text.bubble"
                        width: Core.TextStyles.callout
                        height: Core.TextStyles.callout
                        pointSize: Core.TextStyles.callout
                        color: Core.Palette.secondaryLabel
                    }
                    Text {
                        objectName: "detailRequestCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: detailModel.requestCountText
                        textFormat: Text.PlainText
                        font.pixelSize: Core.TextStyles.callout
                        color: Core.Palette.secondaryLabel
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Core.Palette.subtleFill }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "noRequests"
                anchors.centerIn: parent
                visible: detailModel.items.count === 0
                spacing: 8
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "tray"
                    width: 28
                    height: 28
                    pointSize: 28
                    color: Core.Palette.secondaryLabel
                }
                Text {
                    text: qsTr("No requests yet")
                    font.pixelSize: Core.TextStyles.subheadline
                    color: Core.Palette.secondaryLabel
                }
            }

            ListView {
                id: items
                objectName: "detailItems"
                anchors.fill: parent
                visible: detailModel.items.count > 0
                clip: true
                model: detail.model.items
                spacing: 8
                topMargin: 16
                bottomMargin: 16
                leftMargin: 16
                rightMargin: 16
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: FeedbackItemRow {
                    required property var model
                    width: ListView.view.width - 32
                    item: model
                }
                add: Transition {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
                    NumberAnimation { property: "y"; from: -20; duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                }
                displaced: Transition {
                    NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Core.Palette.subtleFill }

        Text {
            objectName: "commentError"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            visible: detailModel.errorMessage !== ""
            text: detailModel.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Core.TextStyles.callout
            color: Core.Palette.systemRed
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(comment.implicitHeight, comment.font.pixelSize * 1.3 * 6 + 8)
                TextArea {
                    id: comment
                    objectName: "commentField"
                    placeholderText: qsTr("Share your thoughts...")
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    background: null
                    text: detailModel.commentText
                    onTextChanged: if (text !== detailModel.commentText) detailModel.commentText = text
                    Connections {
                        target: detailModel
                        function onCommentTextChanged() {
                            if (comment.text !== detailModel.commentText) {
                                const cursor = Math.min(comment.cursorPosition, detailModel.commentText.length)
                                comment.text = detailModel.commentText
                                comment.cursorPosition = cursor
                            }
                        }
                    }
                }
            }
            SymbolImage {
                objectName: "sendComment"
                name: "arrow.up.circle.fill"
                width: 22
                height: 22
                pointSize: 22
                color: detailModel.canSubmit ? Core.Palette.controlAccent : Core.Palette.secondaryLabel
                MouseArea {
                    anchors.fill: parent
                    enabled: detailModel.canSubmit
                    onClicked: detailModel.submitComment()
                }
            }
        }
    }
}
