import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The Library's inspector pane: the preview box, the play button (a menu of the displays when several
// play individually) or the download button, the title with the author line and the description, the
// metadata rows and the tags. "No Selection" while nothing is inspected.
Item {
    id: inspector

    required property LibraryInspectorModel model
    // Plays a cloud record's preview given its `recordID`; none: a cloud item shows its thumbnail.
    property url cloudPreviewPlayer
    // The shell's download button and its services, for a remote favourite.
    property url downloadButton
    property QtObject downloadServices
    // The shell's heart and the profile manager it works with.
    property url favoriteButton
    property QtObject profileManager
    // Quick Look lies over the inspector: its movie and shimmer hold still.
    property bool covered: false

    implicitWidth: 270

    Column {
        objectName: "noSelection"
        visible: !inspector.model.hasItem
        anchors.centerIn: parent
        spacing: 8
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "photo.on.rectangle"
            pointSize: 40
            color: Core.Palette.secondaryLabel
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("No Selection")
            font.pixelSize: 17
            font.bold: true
            color: Core.Palette.label
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Click a vistrel to see its details.")
            font.pixelSize: 13
            color: Core.Palette.secondaryLabel
        }
    }

    Flickable {
        objectName: "inspectorContent"
        visible: inspector.model.hasItem
        anchors.fill: parent
        contentHeight: content.height + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                height: previewBox.height + 16

                Rectangle {
                    id: previewBox
                    objectName: "previewBox"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: width / 1.6
                    radius: 10
                    clip: true
                    color: Core.Palette.subtleFill

                    Shimmer {
                        active: !inspector.covered
                        anchors.fill: parent
                        visible: thumbnail.status !== Image.Ready
                        bandWidth: 0.75
                        Rectangle { width: previewBox.width; height: previewBox.height; color: Core.Palette.subtleFill }
                    }
                    Image {
                        id: thumbnail
                        anchors.fill: parent
                        source: inspector.model.thumbnailUrl
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    // A new preview file makes a new player; it fades in over the thumbnail.
                    Loader {
                        id: previewLayer
                        anchors.fill: parent
                        active: inspector.model.previewFile.toString() !== ""
                        opacity: active && status === Loader.Ready ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 300
                                easing.type: Easing.Bezier
                                easing.bezierCurve: Core.Animations.easeInBezier
                            }
                        }
                        sourceComponent: LocalPreviewPlayer {
                            url: inspector.model.previewFile
                            suspended: inspector.covered
                        }
                    }
                    CloudPreviewLoader {
                        objectName: "inspectorCloudPreview"
                        anchors.fill: parent
                        player: inspector.cloudPreviewPlayer
                        recordID: inspector.model.previewRecord
                        opacity: active && status === Loader.Ready ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 300
                                easing.type: Easing.Bezier
                                easing.bezierCurve: Core.Animations.easeInBezier
                            }
                        }
                    }
                    // White lightens every colour to white, so the lighten blend is a plain white stroke.
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: "transparent"
                        border.width: 0.5
                        border.color: Qt.rgba(1, 1, 1, 0.12)
                    }
                }
            }

            Item {
                width: parent.width
                height: 46

                Button {
                    id: playButton
                    objectName: "playButton"
                    visible: inspector.model.isLocal
                    x: 16
                    y: 10
                    width: parent.width - 32
                    height: 36
                    text: qsTr("Play Vistrel")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    onClicked: inspector.model.displays.length > 0 ? displayMenu.open() : inspector.model.play()
                    contentItem: Row {
                        spacing: 6
                        Item { width: (playButton.availableWidth - playIcon.width - playLabel.width - 6) / 2; height: 1 }
                        SymbolImage {
                            id: playIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: "play.fill"
                            pointSize: 14
                            weight: SymbolImage.Semibold
                            color: Core.Palette.label
                        }
                        Text {
                            id: playLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: playButton.text
                            font: playButton.font
                            color: Core.Palette.label
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)
                        border.width: 1
                        border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.15)
                    }

                    // Below the button, wherever the pointer is (popup() would open it at the pointer).
                    Menu {
                        id: displayMenu
                        objectName: "displayMenu"
                        y: playButton.height
                        Repeater {
                            model: inspector.model.displays
                            delegate: MenuItem {
                                required property var modelData
                                text: modelData.name
                                onTriggered: inspector.model.play(modelData.id)
                            }
                        }
                    }
                }

                // The shared button: Download, then Cancel with the ring while it runs, Update or Play
                // Vistrel as the library's copy says.
                Loader {
                    id: sharedDownloadButton
                    objectName: "inspectorDownloadButton"
                    active: !inspector.model.isLocal && inspector.downloadButton.toString() !== ""
                            && inspector.downloadServices !== null
                    x: 16
                    y: 10
                    width: parent.width - 32
                    height: 36
                    Component.onCompleted: setSource(inspector.downloadButton, {
                        services: inspector.downloadServices,
                        // The inspector style.
                        style: 1
                    })
                    onLoaded: {
                        item.vistrelId = Qt.binding(() => inspector.model.isLocal ? "" : inspector.model.itemId)
                        item.catalogVersion = Qt.binding(() => inspector.model.catalogVersion)
                    }
                }
                Button {
                    objectName: "downloadButton"
                    visible: !inspector.model.isLocal && !sharedDownloadButton.active
                    x: 16
                    y: 10
                    width: parent.width - 32
                    height: 36
                    text: qsTr("Download")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    onClicked: inspector.model.download()
                }
            }

            Column {
                x: 16
                width: parent.width - 32
                topPadding: 16
                spacing: 16

                Row {
                    width: parent.width
                    Column {
                        width: parent.width - 28
                        spacing: 4
                        Text {
                            objectName: "inspectorTitle"
                            width: parent.width
                            topPadding: 1
                            text: inspector.model.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: Core.Palette.label
                        }
                        Row {
                            objectName: "authorLine"
                            visible: inspector.model.showsAuthor
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("by")
                                font.pixelSize: 12
                                color: Core.Palette.secondaryLabel
                            }
                            Text {
                                visible: inspector.model.authorIsUser
                                anchors.verticalCenter: parent.verticalCenter
                                text: inspector.model.authorName
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Core.Palette.secondaryLabel
                            }
                            AbstractButton {
                                objectName: "authorButton"
                                visible: !inspector.model.authorIsUser
                                implicitWidth: authorLabel.implicitWidth + 16
                                implicitHeight: authorLabel.implicitHeight + 4
                                onClicked: inspector.model.openAuthor()
                                background: Rectangle {
                                    radius: height / 2
                                    color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                                   Core.Palette.secondaryLabel.b, 0.12)
                                }
                                contentItem: Text {
                                    id: authorLabel
                                    text: inspector.model.authorName
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Core.Palette.label
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }
                        Text {
                            visible: inspector.model.details !== ""
                            width: parent.width
                            text: inspector.model.details
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: Core.Palette.secondaryLabel
                        }
                    }
                    // The shared heart, made afresh for each item: its state starts anew with the item.
                    Loader {
                        id: sharedFavoriteButton
                        objectName: "inspectorFavoriteButton"
                        active: inspector.favoriteButton.toString() !== "" && inspector.profileManager !== null
                        // An inactive loader would still take its width in the row and push the heart out.
                        visible: active
                        width: 28
                        height: 28
                        function load() {
                            setSource(inspector.favoriteButton, {
                                profileManager: inspector.profileManager,
                                vistrelId: inspector.model.itemId,
                                // White shows only on the dark pane.
                                restingColor: Core.Palette.isDark ? "white" : Core.Palette.secondaryLabel
                            })
                        }
                        Component.onCompleted: load()
                        Connections {
                            target: inspector.model
                            function onItemChanged() { sharedFavoriteButton.load() }
                        }
                        onLoaded: item.restingColor = Qt.binding(() => Core.Palette.isDark ? "white" : Core.Palette.secondaryLabel)
                    }
                    AbstractButton {
                        objectName: "favoriteButton"
                        visible: !sharedFavoriteButton.active
                        implicitWidth: 28
                        implicitHeight: 28
                        onClicked: inspector.model.toggleFavorite()
                        contentItem: SymbolImage {
                            name: inspector.model.isFavorite ? "heart.fill" : "heart"
                            pointSize: 16
                            color: inspector.model.isFavorite ? "#ff3b30" : Core.Palette.secondaryLabel
                        }
                    }
                }

                Rectangle { width: parent.width; height: 1; color: Core.Palette.subtleFill }

                Column {
                    objectName: "metadataRows"
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: inspector.model.metadataRows
                        delegate: Row {
                            required property var modelData
                            Text {
                                width: 84
                                text: modelData.label
                                font.pixelSize: 12
                                color: Core.Palette.secondaryLabel
                            }
                            Text {
                                text: modelData.value
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Core.Palette.label
                            }
                        }
                    }
                }

                Rectangle {
                    visible: inspector.model.tags.length > 0
                    width: parent.width
                    height: 1
                    color: Core.Palette.subtleFill
                }

                Column {
                    visible: inspector.model.tags.length > 0
                    width: parent.width
                    spacing: 8
                    Text {
                        text: qsTr("Tags")
                        font.pixelSize: 12
                        color: Core.Palette.secondaryLabel
                    }
                    FlowLayout {
                        objectName: "tagFlow"
                        width: parent.width
                        spacing: 6
                        alignment: FlowLayout.Leading
                        Repeater {
                            model: inspector.model.tags
                            delegate: LibraryTagBadge {
                                required property string modelData
                                tag: modelData
                                onClicked: inspector.model.openTag(modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
