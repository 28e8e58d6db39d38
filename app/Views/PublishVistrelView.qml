import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The publish form: a card over the dimmed window for one of the user's vistrels.
Item {
    id: root
    required property PublishVistrelViewModel viewModel
    anchors.fill: parent

    // The form's changes ease in and out over the toolkit's standard duration.
    component FormEase: NumberAnimation {
        duration: Core.Animations.standardDuration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Core.Animations.easeInOutBezier
    }

    readonly property color separator:
        Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.12)

    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        MouseArea {
            anchors.fill: parent
            onClicked: root.viewModel.dismiss()
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -10
        width: 340
        // Never taller than the window: the fields scroll instead.
        height: Math.min(680, root.height - 48,
                         header.implicitHeight + 24 + scroll.contentHeight + footer.implicitHeight + 24 + 2)
        radius: 12
        // The thick material of either appearance.
        color: Core.Palette.isDark ? Qt.rgba(0.17, 0.17, 0.18, 1) : "#f2f2f4"
        opacity: 0
        scale: 0.96
        Component.onCompleted: { opacity = 1; scale = 1 }
        Behavior on opacity { FormEase {} }
        Behavior on scale { FormEase {} }
        MouseArea { anchors.fill: parent } // clicks on the card do not reach the dimming

        Core.OuterShadow {
            anchors.fill: parent
            cornerRadius: 12
            radius: 20
            color: Qt.rgba(0, 0, 0, 0.33)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                id: header
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                Label {
                    text: "Publish to Community"
                    font.pixelSize: Core.TextStyles.headline
                    font.weight: Font.DemiBold
                    color: Core.Palette.label
                }
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "closeButton"
                    implicitWidth: 22
                    implicitHeight: 22
                    onClicked: root.viewModel.dismiss()
                    contentItem: SymbolImage { name: "xmark"; color: Core.Palette.secondaryLabel; pointSize: 11 }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: root.separator }

            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                contentHeight: fields.implicitHeight + 28
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                ColumnLayout {
                    id: fields
                    x: 16
                    y: 12
                    width: scroll.availableWidth - 32
                    spacing: 16

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: width * 9 / 16
                        radius: 8
                        color: "black"
                        clip: true
                        Image {
                            anchors.fill: parent
                            source: root.viewModel.thumbnailSource
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                    }

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label { text: "Title"; font.pixelSize: Core.TextStyles.caption; color: Core.Palette.secondaryLabel }
                        TextField {
                            objectName: "titleField"
                            Layout.fillWidth: true
                            placeholderText: "Enter vistrel title"
                            Component.onCompleted: text = root.viewModel.title
                            onTextEdited: root.viewModel.title = text
                        }
                    }

                    ColumnLayout {
                        spacing: 10
                        Layout.fillWidth: true

                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label { text: "Category"; font.pixelSize: Core.TextStyles.caption; color: Core.Palette.secondaryLabel }
                            Button {
                                id: categoryButton
                                objectName: "categoryButton"
                                Layout.fillWidth: true
                                flat: true
                                padding: 0
                                onClicked: categoryMenu.popup(categoryButton, 0, categoryButton.height)
                                background: Rectangle {
                                    radius: 6
                                    color: categoryButton.palette.base
                                    border.color: root.separator
                                }
                                contentItem: RowLayout {
                                    spacing: 6
                                    Item { width: 2 }
                                    SymbolImage {
                                        visible: root.viewModel.categorySymbol !== ""
                                        name: root.viewModel.categorySymbol
                                        color: Core.Palette.label
                                        pointSize: 12
                                        Layout.preferredWidth: 14
                                        Layout.preferredHeight: 14
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        Layout.topMargin: 6
                                        Layout.bottomMargin: 6
                                        text: root.viewModel.categoryLabel
                                        color: root.viewModel.categoryIndex < 0 ? Core.Palette.secondaryLabel : Core.Palette.label
                                    }
                                    SymbolImage {
                                        name: "chevron.up.chevron.down"
                                        color: Core.Palette.secondaryLabel
                                        pointSize: Core.TextStyles.caption
                                        Layout.preferredWidth: 12
                                        Layout.preferredHeight: 12
                                        Layout.rightMargin: 8
                                    }
                                }
                                Menu {
                                    id: categoryMenu
                                    MenuItem {
                                        text: "Select category"
                                        onTriggered: root.viewModel.categoryIndex = -1
                                    }
                                    MenuSeparator {}
                                    Repeater {
                                        model: root.viewModel.categoryNames
                                        MenuItem {
                                            required property string modelData
                                            required property int index
                                            text: modelData
                                            onTriggered: root.viewModel.categoryIndex = index
                                        }
                                    }
                                }
                            }
                        }

                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label { text: "Tags"; font.pixelSize: Core.TextStyles.caption; color: Core.Palette.secondaryLabel }
                            TextField {
                                objectName: "tagsField"
                                Layout.fillWidth: true
                                placeholderText: "e.g. nature,abstract,calm"
                                Component.onCompleted: text = root.viewModel.tagsCSV
                                onTextEdited: root.viewModel.setTagsInput(text)
                            }
                            Label {
                                text: "2-5 comma-separated tags that describe the scene"
                                font.pixelSize: 9
                                color: Core.Palette.tertiaryLabel
                            }
                        }

                        ColumnLayout {
                            spacing: 4
                            Layout.fillWidth: true
                            Label { text: "Description"; font.pixelSize: Core.TextStyles.caption; color: Core.Palette.secondaryLabel }
                            TextArea {
                                objectName: "detailsField"
                                Layout.fillWidth: true
                                Layout.minimumHeight: 2 * font.pixelSize * 1.4 + topPadding + bottomPadding
                                wrapMode: TextArea.Wrap
                                textFormat: TextEdit.PlainText
                                placeholderText: "Optional description (0-100 characters)"
                                Component.onCompleted: text = root.viewModel.details
                                onTextChanged: if (activeFocus) root.viewModel.setDetailsInput(text)
                                background: Rectangle {
                                    color: parent.palette.base
                                    border.color: root.separator
                                }
                            }
                        }

                        ColumnLayout {
                            spacing: 6
                            Layout.fillWidth: true
                            Label { text: "Link"; font.pixelSize: Core.TextStyles.caption; color: Core.Palette.secondaryLabel }
                            TextField {
                                objectName: "linkTitleField"
                                Layout.fillWidth: true
                                placeholderText: "Link title (e.g. Artist Website)"
                                Component.onCompleted: text = root.viewModel.linkTitle
                                onTextEdited: root.viewModel.setLinkTitleInput(text)
                            }
                            TextField {
                                objectName: "linkURLField"
                                Layout.fillWidth: true
                                placeholderText: "https://example.com"
                                Component.onCompleted: text = root.viewModel.linkURL
                                onTextEdited: root.viewModel.setLinkURLInput(text)
                            }
                            Label {
                                text: "Add an optional link to credit the creator or source"
                                font.pixelSize: 9
                                color: Core.Palette.tertiaryLabel
                            }
                        }
                    }

                    Rectangle {
                        objectName: "errorRow"
                        visible: root.viewModel.errorMessage !== ""
                        // Brought into view when it appears below the fold.
                        onVisibleChanged: if (visible) Qt.callLater(() => {
                            const flick = scroll.contentItem
                            flick.contentY = Math.max(0, flick.contentHeight - flick.height)
                        })
                        Layout.fillWidth: true
                        implicitHeight: errorText.implicitHeight + 8
                        radius: 4
                        color: Qt.rgba(1, 0.23, 0.19, 0.1)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 6
                            SymbolImage {
                                name: "exclamationmark.triangle.fill"
                                color: Core.Palette.systemRed
                                pointSize: 10
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 12
                            }
                            Label {
                                id: errorText
                                Layout.fillWidth: true
                                text: root.viewModel.errorMessage
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Core.TextStyles.caption
                                color: Core.Palette.systemRed
                            }
                        }
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: root.separator }

            RowLayout {
                id: footer
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                BusyIndicator {
                    opacity: root.viewModel.isPublishing ? 1 : 0
                    visible: opacity > 0
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Behavior on opacity { FormEase {} }
                }
                Label {
                    objectName: "publishingLabel"
                    opacity: root.viewModel.isPublishing ? 1 : 0
                    visible: opacity > 0
                    text: "Publishing\u2026"
                    color: Core.Palette.secondaryLabel
                    Behavior on opacity { FormEase {} }
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "cancelButton"
                    text: "Cancel"
                    enabled: !root.viewModel.isPublishing
                    onClicked: root.viewModel.dismiss()
                }
                Button {
                    objectName: "publishButton"
                    text: root.viewModel.isPublishing ? "Publishing\u2026" : "Publish"
                    // Bordered prominent: filled with the accent.
                    palette.button: Core.Palette.controlAccent
                    palette.buttonText: "white"
                    opacity: enabled ? 1 : 0.45
                    enabled: root.viewModel.canPublish && !root.viewModel.isPublishing
                    onClicked: root.viewModel.publish()
                }
            }
        }
    }
}
