import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Editor
import Vistrel.UI

// The editor's inspector: the thumbnail, the title, the publish switch and the fields a publish needs,
// and the Create button for the window's toolbar.
Item {
    id: root

    required property QtObject vistrelEditor
    // A message for the top of the pane: { kind: "info" | "asset", message }; only "info" shows.
    property var error: null

    readonly property Component createButton: createButtonComponent
    readonly property alias inspector: inspectorModel

    EditorInspectorModel {
        id: inspectorModel
        editor: root.vistrelEditor
    }

    Component.onCompleted: inspectorModel.appeared()

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.bottomMargin: 0
                spacing: 12

                WarningBanner {
                    objectName: "infoBanner"
                    Layout.fillWidth: true
                    visible: !!root.error && root.error.kind === "info"
                    message: !!root.error ? root.error.message : ""
                }
                WarningBanner {
                    objectName: "sizeWarning"
                    Layout.fillWidth: true
                    visible: inspectorModel.sizeWarningText !== ""
                    message: inspectorModel.sizeWarningText
                }

                Item {
                    id: thumbnailArea
                    objectName: "thumbnailArea"
                    Layout.fillWidth: true
                    Layout.preferredHeight: width * 9 / 16
                    readonly property bool hovering: hover.hovered

                    Rectangle { anchors.fill: parent; radius: 8; color: "black" }
                    Image {
                        objectName: "thumbnailImage"
                        anchors.fill: parent
                        source: inspectorModel.thumbnailSource
                        fillMode: Image.PreserveAspectCrop
                        visible: status === Image.Ready
                        clip: true
                    }
                    Item {
                        anchors.fill: parent
                        visible: root.vistrelEditor.hasVideo
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: "black"
                            opacity: thumbnailArea.hovering ? 0.4 : 0
                            Behavior on opacity { StandardFade {} }
                        }
                        Button {
                            id: setThumbnail
                            objectName: "setThumbnail"
                            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 12 }
                            opacity: thumbnailArea.hovering ? 1 : 0
                            Behavior on opacity { StandardFade {} }
                            leftPadding: 12; rightPadding: 12; topPadding: 6; bottomPadding: 6
                            onClicked: inspectorModel.setThumbnailFromCurrentTime()
                            // A faint veil over the thumbnail, lifted by a soft shadow.
                            background: Item {
                                implicitHeight: 26
                                OuterShadow {
                                    anchors.fill: parent
                                    cornerRadius: 8
                                    color: Qt.rgba(0, 0, 0, 0.3)
                                    radius: 4
                                    offsetY: 2
                                }
                                Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(1, 1, 1, 0.22) }
                            }
                            contentItem: Row {
                                spacing: 5
                                SymbolImage { anchors.verticalCenter: parent.verticalCenter; width: 13; height: 13; name: "camera.fill"; weight: SymbolImage.Medium; color: "white" }
                                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Set Thumbnail"); color: "white"; font.pixelSize: 12; font.weight: Font.Medium }
                            }
                        }
                    }
                    ColumnLayout {
                        objectName: "browsePlaceholder"
                        anchors.centerIn: parent
                        visible: !root.vistrelEditor.hasVideo
                        spacing: 12
                        SymbolImage { Layout.alignment: Qt.AlignHCenter; width: 34; height: 34; name: "video.badge.plus"; color: "#8E8E93"; pointSize: 32 }
                        Text { objectName: "browseVideoText"; Layout.alignment: Qt.AlignHCenter; text: qsTr("Browse Video"); font.pixelSize: TextStyles.footnote; color: "#8E8E93" }
                    }
                    HoverHandler { id: hover }
                    TapHandler { onTapped: inspectorModel.browse() }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.topMargin: 0
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text { objectName: "caption"; text: qsTr("Title"); font.pixelSize: TextStyles.caption; color: Core.Palette.secondaryLabel }
                    TextField {
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Enter vistrel title")
                        text: inspectorModel.title
                        onTextEdited: inspectorModel.title = text
                    }
                }

                Rectangle { Layout.fillWidth: true; Layout.topMargin: 4; Layout.bottomMargin: 4; height: 1; color: palette.mid }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Row {
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12; height: 12
                            name: "globe"
                            pointSize: TextStyles.caption
                            color: Core.Palette.controlAccent
                        }
                        Text {
                            objectName: "caption"
                            text: qsTr("Community")
                            font.pixelSize: TextStyles.caption
                            color: Core.Palette.secondaryLabel
                        }
                    }
                    Switch {
                        objectName: "publishSwitch"
                        Layout.fillWidth: true
                        text: qsTr("Publish Vistrel")
                        checked: root.vistrelEditor.shouldPublish
                        onToggled: root.vistrelEditor.shouldPublish = checked
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        objectName: "hint"
                        text: qsTr("Make your Vistrel public for everyone to use. You can also publish it later from your Library.")
                        font.pixelSize: TextStyles.caption
                        color: Core.Palette.tertiaryLabel
                    }
                }

                // The fields fade in as they move down from the top edge, and leave the same way.
                Item {
                    id: metadataBlock
                    objectName: "metadataBlock"
                    Layout.fillWidth: true
                    clip: true
                    property real presence: root.vistrelEditor.shouldPublish ? 1 : 0
                    Behavior on presence { StandardFade {} }
                    implicitHeight: metadataFields.implicitHeight * presence
                    visible: root.vistrelEditor.shouldPublish || presence > 0

                    MetadataFields {
                        id: metadataFields
                        objectName: "metadataFields"
                        width: parent.width
                        y: -(1 - metadataBlock.presence) * implicitHeight
                        opacity: metadataBlock.presence
                        inspector: inspectorModel
                    }
                }
            }
        }
    }

    Component {
        id: createButtonComponent
        Button {
            id: createButton
            objectName: "createButton"
            readonly property string title: inspectorModel.createTitle.replace("&", "&&")
            // A new title: the old one fades out and the new one in, within one eased change, and the
            // width follows.
            property real titleChange: 1
            Component.onCompleted: text = title
            onTitleChanged: titleFade.restart()
            onTitleChangeChanged: {
                contentItem.opacity = Math.abs(1 - 2 * titleChange)
                if (titleChange >= 0.5)
                    text = title
            }
            StandardFade { id: titleFade; target: createButton; property: "titleChange"; from: 0; to: 1 }
            width: implicitWidth
            Behavior on width { StandardFade {} }
            highlighted: true
            enabled: !inspectorModel.isCreateDisabled
            opacity: inspectorModel.isCreateDisabled ? 0.5 : 1
            Behavior on opacity { StandardFade {} }
            ToolTip.visible: hovered && inspectorModel.sizeWarningText !== ""
            ToolTip.text: inspectorModel.sizeWarningText
            onClicked: inspectorModel.create()
        }
    }
}
