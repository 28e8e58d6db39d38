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
    readonly property bool statsReady: model !== null && !model.isLoadingStats
    readonly property bool tinted: loaded && model.isPublic && statsReady

    implicitHeight: 150

    Item {
        objectName: "headerBackground"
        anchors.fill: parent
        anchors.topMargin: -200
        clip: true
        // The regular material: the window colour, partly clear.
        Rectangle {
            objectName: "headerMaterial"
            anchors.fill: parent
            color: Core.Palette.isDark ? Qt.rgba(0.196, 0.196, 0.196, 0.8) : Qt.rgba(0.925, 0.925, 0.925, 0.8)
        }
        // Square, so its bands (turned a quarter) reach both sides of the wide header. A plain material
        // while loading and for a private profile; the tier's tint fades in with the statistics.
        AuroraView {
            objectName: "headerAurora"
            anchors.centerIn: parent
            width: Math.max(parent.width, parent.height)
            height: width
            spots: header.model ? (header.model.tier, header.model.tierColors("aurora")) : []
            speed: 0.1
            layer.enabled: true
            opacity: header.tinted ? 0.1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 800; easing: Core.Animations.easeInOut }
            }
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
            // 0 while the statistics load, 1 once they are in: the round picture grows into its tier ring.
            Core.DampedSpring {
                id: ringIn
                response: 0.6
                dampingFraction: 0.8
                target: header.statsReady ? 1 : 0
                Component.onCompleted: value = target
            }
            TieredAvatarView {
                objectName: "tieredAvatar"
                anchors.centerIn: parent
                visible: header.statsReady || ringIn.value > 0.001
                scale: Math.max(0.00001, ringIn.value)
                opacity: Math.min(1, Math.max(0, ringIn.value))
                source: header.model ? header.model.avatarSource : ""
                tier: header.model ? header.model.tier : 0
                size: 80
                fixedSeconds: header.avatarSeconds
            }
            Image {
                objectName: "plainAvatar"
                anchors.centerIn: parent
                visible: opacity > 0
                opacity: Math.min(1, Math.max(0, 1 - ringIn.value))
                width: 80
                height: 80
                fillMode: Image.PreserveAspectCrop
                source: header.model && header.model.avatarSource !== "" ? header.model.avatarSource
                                                                         : "qrc:/qt/qml/Vistrel/Views/avatar-large.svg"
                layer.enabled: true
                layer.effect: OpacityMask { maskSource: Rectangle { width: 80; height: 80; radius: 40 } }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            visible: header.loaded
            // The badge row, pulled towards the top edge; it springs in with the statistics.
            Item {
                Layout.topMargin: -16
                implicitWidth: tierBadge.implicitWidth
                implicitHeight: tierBadge.implicitHeight
                visible: header.loaded && header.model.isPublic && (header.statsReady || badgeIn.value > 0.001)
                Core.DampedSpring {
                    id: badgeIn
                    response: 0.5
                    dampingFraction: 0.7
                    target: header.statsReady ? 1 : 0
                    Component.onCompleted: value = target
                }
                AbstractButton {
                    id: tierBadge
                    objectName: "tierBadge"
                    scale: Math.max(0.00001, badgeIn.value)
                    opacity: Math.min(1, Math.max(0, badgeIn.value))
                    implicitWidth: badgeRow.implicitWidth + 20
                    implicitHeight: badgeRow.implicitHeight + 8
                    onClicked: {
                        infoPopover.close()
                        pointsPopover.visible ? pointsPopover.close() : pointsPopover.open()
                    }
                    background: Rectangle {
                        radius: 8
                        color: header.accents.length > 0
                               ? Qt.rgba(header.accents[0].r, header.accents[0].g, header.accents[0].b, 0.1)
                               : Qt.rgba(0.5, 0.5, 0.5, 0.1)
                        border.width: 1
                        border.color: header.accents.length > 0
                                      ? Qt.rgba(header.accents[0].r, header.accents[0].g, header.accents[0].b, 0.3)
                                      : Qt.rgba(0.5, 0.5, 0.5, 0.3)
                    }
                    contentItem: Row {
                        id: badgeRow
                        spacing: 6
                        TierGradientSymbol {
                            name: "suit.diamond.fill"
                            pointSize: 10
                            colors: header.accents
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: header.model ? ProfileTier.displayNameOf(header.model.tier) : ""
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: Core.TextStyles.callout
                            font.weight: Font.DemiBold
                            color: Core.Palette.label
                        }
                    }
                    PointsPopover { id: pointsPopover; y: parent.height + 6 }
                }
            }
            Label {
                objectName: "headerName"
                text: header.model ? header.model.headerDisplayName : ""
                textFormat: Text.PlainText
                font.pixelSize: Core.TextStyles.title
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
                color: Core.Palette.label
            }
            Label {
                objectName: "headerBio"
                visible: text !== ""
                text: header.model && header.model.isPublic ? header.model.bio : ""
                textFormat: Text.PlainText
                font.pixelSize: Core.TextStyles.callout
                color: Core.Palette.secondaryLabel
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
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
                    // The diamond and the number in one gradient of the tier's accents, leading to trailing.
                    Item {
                        objectName: "pointsBlock"
                        width: pointsRow.implicitWidth
                        height: pointsRow.implicitHeight
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            id: pointsRow
                            spacing: 4
                            visible: false
                            SymbolImage {
                                name: "suit.diamond.fill"
                                pointSize: 24
                                color: "white"
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.verticalCenterOffset: 1
                            }
                            Label {
                                objectName: "pointsValue"
                                text: header.model && header.model.showsStatistics
                                      ? Math.round(header.model.displayPoints.value).toString() : "-"
                                font.pixelSize: 36
                                font.bold: true
                                color: "white"
                            }
                        }
                        TierGradientFill {
                            anchors.fill: pointsRow
                            source: pointsRow
                            horizontal: true
                            colors: header.model && header.model.isPublic ? header.accents : [Core.Palette.label]
                        }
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
                        onClicked: {
                            pointsPopover.close()
                            infoPopover.visible ? infoPopover.close() : infoPopover.open()
                        }
                        PointsPopover { id: infoPopover; y: parent.height + 6 }
                    }
                }
                Label {
                    text: "Points"
                    font.pixelSize: Core.TextStyles.caption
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
                        font.pixelSize: Core.TextStyles.title3
                        font.weight: Font.DemiBold
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: Core.Palette.label
                    }
                    Label {
                        text: parent.label
                        font.pixelSize: Core.TextStyles.caption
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
