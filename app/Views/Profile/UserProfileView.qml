import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// One user's profile page: the header with the tiered avatar, the points and counters over the tier's
// aurora, then the submissions, favourites and own uploads in grids; a private profile shows its notice.
Item {
    id: page

    property var route
    property var router
    // The route's id is "userProfile:<user record name>".
    property string userId: route ? route.id.substring(route.id.indexOf(":") + 1) : ""
    readonly property string navigationTitle: ""
    readonly property Component toolbarItems: toolbarComponent
    readonly property UserProfileViewModel model: ProfilePages.open(userId, page)
    // Fixed for screenshots; negative follows the clock.
    property real avatarSeconds: -1

    Component.onCompleted: if (model) model.loadProfile()

    BusyIndicator {
        objectName: "loading"
        anchors.centerIn: parent
        running: page.model !== null && page.model.isLoading
        visible: running
    }

    Column {
        objectName: "errorView"
        visible: page.model !== null && !page.model.isLoading && page.model.error !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: 100
        spacing: 16
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            pointSize: 48
            name: "exclamationmark.triangle"
            color: Core.Palette.secondaryLabel
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Failed to load profile"
            font.pixelSize: Core.TextStyles.title2
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.model ? page.model.error : ""
            textFormat: Text.PlainText
            color: Core.Palette.secondaryLabel
            font.pixelSize: Core.TextStyles.subheadline
        }
    }

    Component {
        id: headerComponent
        ProfileHeaderView {
            model: page.model
            width: parent ? parent.width : page.width
            avatarSeconds: page.avatarSeconds
        }
    }

    Item {
        id: content
        anchors.fill: parent
        visible: page.model !== null && !page.model.isLoading && page.model.error === ""

        StackLayout {
            id: tabs
            anchors.fill: parent
            visible: page.model !== null && page.model.hasProfile && page.model.isPublic
            currentIndex: page.model ? page.model.selectedTab : 0

            ProfileGrid {
                objectName: "submissionsGrid"
                model: page.model
                tab: 0
                source: page.model ? page.model.dataSource : null
                emptyStateIcon: "photo.stack"
                emptyStateTitle: "No Submissions Yet"
                emptyStateMessage: "This user hasn't submitted any vistrels."
                header: headerComponent
            }
            ProfileGrid {
                objectName: "favoritesGrid"
                model: page.model
                tab: 1
                source: page.model ? page.model.favoritesDataSource : null
                emptyStateIcon: "heart"
                emptyStateTitle: "No Favorites Yet"
                emptyStateMessage: "This user hasn't favorited any vistrels."
                header: headerComponent
                onVisibleChanged: if (visible && page.model) page.model.loadFavorites()
            }
            PaginatedCollectionGrid {
                objectName: "uploadsGrid"
                source: page.model ? page.model.uploadsDataSource : null
                minItemWidth: 240
                spacing: 10
                pageSize: 60
                showLoadingIndicator: false
                layout: CollectionGridLayout.Grid
                emptyStateIcon: "square.and.arrow.up"
                emptyStateTitle: "No Uploads Yet"
                emptyStateMessage: "Your submission records will appear here."
                horizontalContentPadding: 10
                // The page's bottom inset, as the other two grids have it.
                bottomContentPadding: 74
                header: headerComponent
                onScrollOffsetChange: offset => { if (visible) page.model.scrolled(offset) }
                onVisibleChanged: if (visible && page.model) page.model.loadUploads()
                itemView: Component {
                    Item {
                        property int index
                        required property string title
                        required property string status
                        required property string rejectionReason
                        required property string thumbnailId
                        CardView {
                            id: uploadCard
                            anchors.fill: parent
                            title: parent.title
                            thumbnail: parent.thumbnailId ? "image://vistrelthumb/" + parent.thumbnailId : ""
                            objectName: "uploadCard"
                            // Never hovered, its top darkened under the badge.
                            disabled: true
                            tracksHover: true
                        }
                        SubmissionStatusBadge {
                            anchors.top: parent.top
                            anchors.left: parent.left
                            anchors.margins: 8
                            status: parent.status
                            rejectionReason: parent.rejectionReason
                            backdrop: uploadCard
                        }
                    }
                }
            }
        }

        Flickable {
            objectName: "privateContent"
            anchors.fill: parent
            visible: page.model !== null && page.model.hasProfile && !page.model.isPublic
            contentHeight: privateColumn.height
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: privateColumn
                width: parent.width
                Loader { width: parent.width; sourceComponent: headerComponent }
                Column {
                    width: parent.width
                    topPadding: 40
                    spacing: 16
                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 56
                        pointSize: 48
                        name: "lock.fill"
                        color: Core.Palette.secondaryLabel
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Private Profile"
                        font.pixelSize: Core.TextStyles.title2
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "This profile is private."
                        color: Core.Palette.secondaryLabel
                        font.pixelSize: Core.TextStyles.subheadline
                    }
                }
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: page.model !== null && page.model.dataSource.isLoading && page.model.dataSource.totalCount === 0
            running: visible
        }

        // While more submissions load under shown ones: a pill above the page's bottom inset that leaves
        // the grid its clicks.
        Item {
            objectName: "loadingPill"
            visible: page.model !== null && page.model.dataSource.isLoading && page.model.dataSource.totalCount > 0
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 74 + 100
            width: pillIndicator.implicitWidth + 32
            height: pillIndicator.implicitHeight + 32

            CardShadow {
                cornerRadius: 12
                blurRadius: 8
                offsetY: 4
                colour: Qt.rgba(0, 0, 0, 0.1)
            }
            Core.VisualEffectView {
                anchors.fill: parent
                material: 26
                cornerRadius: 12
                backdrop: tabs
            }
            BusyIndicator {
                id: pillIndicator
                anchors.centerIn: parent
                running: parent.visible
            }
        }
    }

    Component {
        id: toolbarComponent
        RowLayout {
            spacing: 12
            ProfileCompactHeader {
                model: page.model
                visible: page.model !== null && page.model.compactHeaderVisible
            }
            Item { Layout.fillWidth: true }
            TabBar {
                objectName: "tabPicker"
                currentIndex: page.model ? page.model.selectedTab : 0
                onCurrentIndexChanged: if (page.model) page.model.selectedTab = currentIndex
                Repeater {
                    model: page.model ? page.model.visibleTabs : []
                    TabButton { required property string modelData; text: modelData; width: implicitWidth }
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "editProfileButton"
                text: "Edit Profile"
                visible: page.model !== null && page.model.isOwnProfile
                enabled: page.model !== null && page.model.canEditProfile
                ToolTip.text: "Edit Profile"
                ToolTip.visible: hovered
                onClicked: page.model.openEditor()
            }
        }
    }

    EditProfileSheet {
        id: editSheet
        model: page.model ? page.model.editModel : null
        visible: page.model !== null && page.model.isEditingProfile
        onClosed: if (page.model) page.model.isEditingProfile = false
    }
}
