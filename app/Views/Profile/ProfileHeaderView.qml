import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The large header: the tiered avatar, the name and biography, the tier badge, the points and the five
// counters, over the tier's aurora reaching up under the toolbar.
Item {
    id: header

    property UserProfileViewModel model
    property real avatarSeconds: -1
    readonly property bool loaded: model !== null && model.hasProfile
    // Read again whenever the tier changes.
    readonly property var accents: model ? (model.tier, model.tierColors("accent")) : []

    implicitHeight: 150

    Item {
        objectName: "headerBackground"
        anchors.fill: parent
        anchors.topMargin: -200
        clip: true
        visible: header.model !== null && header.model.isPublic && !header.model.isLoading
        opacity: 0.5
        // Square, so its bands (turned a quarter) reach both sides of the wide header.
        AuroraView {
            anchors.centerIn: parent
            width: Math.max(parent.width, parent.height)
            height: width
            spots: header.model ? (header.model.tier, header.model.tierColors("aurora")) : []
            speed: 0.1
        }
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 48
        height: 140
        spacing: 18

        Item {
            Layout.preferredWidth: 110
            Layout.preferredHeight: 120
            Layout.topMargin: -12
            TieredAvatarView {
                objectName: "tieredAvatar"
                anchors.centerIn: parent
                visible: header.model !== null && !header.model.isLoadingStats
                source: header.model ? header.model.avatarSource : ""
                tier: header.model ? header.model.tier : 0
                size: 80
                fixedSeconds: header.avatarSeconds
            }
            Image {
                objectName: "plainAvatar"
                anchors.centerIn: parent
                visible: header.model !== null && header.model.isLoadingStats
                width: 80
                height: 80
                source: "qrc:/qt/qml/Vistrel/Views/avatar-large.svg"
                layer.enabled: true
                layer.effect: OpacityMask { maskSource: Rectangle { width: 80; height: 80; radius: 40 } }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "headerName"
                text: header.model ? header.model.headerDisplayName : ""
                textFormat: Text.PlainText
                font.pixelSize: 28
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "headerBio"
                visible: text !== ""
                text: header.model && header.model.isPublic ? header.model.bio : ""
                textFormat: Text.PlainText
                color: Core.Palette.secondaryLabel
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                Layout.fillWidth: true
            }
            AbstractButton {
                objectName: "tierBadge"
                visible: header.model !== null && header.model.isPublic
                implicitWidth: badgeRow.implicitWidth + 20
                implicitHeight: badgeRow.implicitHeight + 8
                onClicked: {
                    pointsPopover.visible ? pointsPopover.close() : pointsPopover.open()
                }
                background: Rectangle {
                    radius: 8
                    color: header.accents.length > 0
                           ? Qt.rgba(header.accents[0].r, header.accents[0].g, header.accents[0].b, 0.1) : "transparent"
                    border.width: 1
                    border.color: header.accents.length > 0
                                  ? Qt.rgba(header.accents[0].r, header.accents[0].g, header.accents[0].b, 0.3) : "gray"
                }
                contentItem: Row {
                    id: badgeRow
                    spacing: 6
                    SymbolImage {
                        name: "suit.diamond.fill"
                        pointSize: 10
                        color: header.accents.length > 0 ? header.accents[0] : Core.Palette.label
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: header.model ? ProfileTier.displayNameOf(header.model.tier) : ""
                        font.weight: Font.DemiBold
                    }
                }
                PointsPopover { id: pointsPopover; y: parent.height + 6 }
            }
        }

        ColumnLayout {
            spacing: 12
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            ColumnLayout {
                spacing: 2
                Layout.alignment: Qt.AlignHCenter
                ShimmerPlaceholder {
                    visible: header.model !== null && header.model.showsShimmer
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 36
                }
                Row {
                    visible: !(header.model !== null && header.model.showsShimmer)
                    spacing: 4
                    Layout.alignment: Qt.AlignHCenter
                    SymbolImage {
                        name: "suit.diamond.fill"
                        pointSize: 24
                        color: header.model && header.model.isPublic && header.accents.length > 0
                               ? header.accents[0] : Core.Palette.label
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        objectName: "pointsValue"
                        text: header.model && header.model.showsStatistics
                              ? Math.round(header.model.displayPoints.value).toString() : "-"
                        font.pixelSize: 36
                        font.bold: true
                    }
                    AbstractButton {
                        objectName: "pointsInfoButton"
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: SymbolImage {
                            name: "questionmark.circle"
                            pointSize: 14
                            color: Core.Palette.secondaryLabel
                            opacity: 0.7
                        }
                        onClicked: infoPopover.visible ? infoPopover.close() : infoPopover.open()
                        PointsPopover { id: infoPopover; y: parent.height + 6 }
                    }
                }
                Label {
                    text: "Points"
                    font.pixelSize: 11
                    color: Core.Palette.secondaryLabel
                    Layout.alignment: Qt.AlignHCenter
                }
            }
            Row {
                spacing: 16
                Layout.alignment: Qt.AlignRight
                component Tile: Column {
                    property string label
                    property string value
                    spacing: 2
                    ShimmerPlaceholder {
                        visible: header.model !== null && header.model.showsShimmer
                        width: 30
                        height: 20
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Label {
                        visible: !(header.model !== null && header.model.showsShimmer)
                        text: header.model && header.model.showsStatistics ? parent.value : "-"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Label {
                        text: parent.label
                        font.pixelSize: 11
                        color: Core.Palette.secondaryLabel
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                }
                Tile { label: "Uploads"; value: header.model ? header.model.submissionCount.toString() : "" }
                Tile { label: "Downloads"; value: header.model ? Math.round(header.model.displayDownloads.value).toString() : "" }
                Tile { label: "Likes"; value: header.model ? Math.round(header.model.displayLikes.value).toString() : "" }
                Rectangle { width: 1; height: 24; color: Core.Palette.subtleFill; anchors.verticalCenter: parent.verticalCenter }
                Tile { label: "Library"; value: header.model ? Math.round(header.model.displayLibraryCount.value).toString() : "" }
                Tile { label: "Favorites"; value: header.model ? Math.round(header.model.displayFavoritesCount.value).toString() : "" }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: parent.width
        height: 1
        color: Core.Palette.subtleFill
        opacity: 0.8
    }
}
