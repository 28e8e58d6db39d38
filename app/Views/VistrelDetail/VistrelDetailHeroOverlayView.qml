import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.App
import Vistrel.UI

// One hero page's overlay: the vistrel's title, description, facts and author at the bottom left, its
// link, favourite and download buttons at the bottom right. Its model lives as long as the hero page, so
// its loads start on the page's first appearance only.
Item {
    id: overlay
    objectName: "detailOverlay"

    required property VistrelDetailHeroOverlayModel model

    // A reused slot gets the next page's model: its first appearance too.
    onModelChanged: if (model) model.appear()
    Component.onCompleted: model.appear()

    RowLayout {
        id: bottomRow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors { leftMargin: 48; rightMargin: 48; bottomMargin: 90 }
        spacing: 8

        ColumnLayout {
            id: titleBlock
            objectName: "titleBlock"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.maximumWidth: bottomRow.width - actions.implicitWidth - 24
            spacing: 8

            CrossfadeText {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: overlay.model.title
                fades: overlay.model.freshArriving
                wrapMode: Text.Wrap
                font.pixelSize: 40
                font.bold: true
                color: "white"
            }
            CrossfadeText {
                objectName: "detailDescription"
                Layout.fillWidth: true
                visible: text !== "" || fading
                text: overlay.model.details
                fades: overlay.model.freshArriving
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            RowLayout {
                objectName: "metadataRow"
                spacing: 8

                // Its natural width while there is room; on a narrow window it wraps beside the author.
                CrossfadeText {
                    objectName: "facts"
                    Layout.maximumWidth: Math.max(0, titleBlock.width
                                         - (authorSection.visible ? authorSection.implicitWidth + 1 + 2 * 8 : 0))
                    visible: text !== "" || fading
                    text: overlay.model.facts
                    fades: overlay.model.freshArriving
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
                Rectangle {
                    objectName: "factsDivider"
                    visible: overlay.model.facts !== "" && overlay.model.hasAuthor
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 12
                    color: Core.Palette.separator
                }
                RowLayout {
                    id: authorSection
                    objectName: "authorSection"
                    visible: overlay.model.hasAuthor
                    spacing: 6

                    Text {
                        text: qsTr("by")
                        font.pixelSize: 12
                        color: Qt.rgba(1, 1, 1, 0.8)
                    }
                    Item {
                        Layout.preferredWidth: Math.max(chip.visible ? chip.implicitWidth : 0,
                                                        legacy.visible ? legacy.implicitWidth : 0,
                                                        loading.visible ? loading.implicitWidth : 0)
                        Layout.preferredHeight: 26
                        Behavior on Layout.preferredWidth {
                            NumberAnimation {
                                duration: 200
                                easing.type: Easing.Bezier
                                easing.bezierCurve: Core.Animations.easeInOutBezier
                            }
                        }

                        AbstractButton {
                            id: chip
                            objectName: "authorChip"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: opacity > 0
                            opacity: overlay.model.authorState === VistrelDetailHeroOverlayModel.Loaded ? 1 : 0
                            scale: opacity === 1 ? 1 : 0.9
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 200
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Core.Animations.easeInOutBezier
                                }
                            }
                            Behavior on scale {
                                NumberAnimation {
                                    duration: 200
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Core.Animations.easeInOutBezier
                                }
                            }
                            leftPadding: 4
                            rightPadding: 7
                            topPadding: 3
                            bottomPadding: 3
                            background: Rectangle { radius: height / 2; color: Qt.rgba(1, 1, 1, 0.15) }
                            contentItem: Row {
                                spacing: 6
                                Image {
                                    id: avatar
                                    objectName: "authorAvatar"
                                    width: 20
                                    height: 20
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: overlay.model.authorAvatar.toString() !== "" ? overlay.model.authorAvatar
                                                                                 : "qrc:/qt/qml/Vistrel/App/avatar-small.svg"
                                    sourceSize: Qt.size(40, 40)
                                    fillMode: Image.PreserveAspectCrop
                                    layer.enabled: true
                                    layer.effect: OpacityMask {
                                        maskSource: Rectangle { width: avatar.width; height: avatar.height; radius: width / 2 }
                                    }
                                }
                                Text {
                                    objectName: "authorName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: overlay.model.authorName
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Qt.rgba(1, 1, 1, 0.8)
                                }
                            }
                            onClicked: overlay.model.openAuthorProfile()
                        }
                        Text {
                            id: legacy
                            objectName: "legacyUser"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: opacity > 0
                            opacity: overlay.model.authorState === VistrelDetailHeroOverlayModel.Failed ? 1 : 0
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 200
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Core.Animations.easeInOutBezier
                                }
                            }
                            text: qsTr("Legacy User")
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, 0.8)
                        }
                        Rectangle {
                            id: loading
                            objectName: "authorLoading"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: opacity > 0
                            opacity: overlay.model.authorState === VistrelDetailHeroOverlayModel.Loading ? 1 : 0
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 200
                                    easing.type: Easing.Bezier
                                    easing.bezierCurve: Core.Animations.easeInOutBezier
                                }
                            }
                            implicitWidth: 4 + 20 + 7
                            implicitHeight: 3 + 20 + 3
                            width: implicitWidth
                            height: implicitHeight
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.15)
                            BusyIndicator {
                                x: 4
                                y: 3
                                width: 20
                                height: 20
                                running: loading.visible
                            }
                        }
                    }
                }
            }
        }

        Item { Layout.fillWidth: true }

        RowLayout {
            id: actions
            objectName: "actionButtons"
            Layout.alignment: Qt.AlignVCenter
            spacing: 12

            Button {
                objectName: "linkButton"
                visible: overlay.model.linkURL.toString() !== ""
                implicitHeight: 36
                leftPadding: 14
                rightPadding: 14
                contentItem: Row {
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        pointSize: 13
                        weight: SymbolImage.Semibold
                        name: "link"
                        color: "white"
                    }
                    CrossfadeText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: overlay.model.linkTitle
                        fades: overlay.model.freshArriving
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: Qt.rgba(1, 1, 1, parent.down ? 0.28 : 0.18)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.25)
                }
                onClicked: overlay.model.openLink()
            }
            // The two buttons kept in one texture: the clip playing under them redraws the window every
            // frame, and one quad costs llvmpipe less than their shapes, symbols and label. It is drawn
            // again only when they change (hover, press, progress). Their fills are opaque, so their
            // labels blend as they would straight over the clip; the texts that stand on the clip itself
            // stay out of it, as a texture cannot keep their per-channel edges.
            RowLayout {
                objectName: "cachedActionButtons"
                spacing: 12
                layer.enabled: true

                DetailFavoriteButton {
                    objectName: "detailFavoriteButton"
                    profileManager: overlay.model.profileManager
                    vistrelId: overlay.model.vistrelId
                }
                DownloadVistrelButton {
                    objectName: "detailDownloadButton"
                    services: overlay.model.services
                    vistrelId: overlay.model.vistrelId
                    catalogVersion: overlay.model.version
                    style: DownloadVistrelButton.Style.Detail
                }
            }
        }
    }
}
