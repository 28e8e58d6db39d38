import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Editor
import Vistrel.UI

// The editor's main pane: a drop card while no movie is loaded; the player card and the details and
// settings below it once one is. A movie dropped anywhere on the pane loads.
Item {
    id: root

    required property QtObject vistrelEditor
    // Kept for the owner; nothing here calls it.
    property var onCancel: function() {}

    readonly property string navigationTitle: qsTr("Editor")
    readonly property string navigationSubtitle: assetModel.filename
    readonly property Component toolbarItems: toolbarGroup

    readonly property QtObject encoder: vistrelEditor.videoEncoder
    readonly property bool includeAudio: encoder.parameters.includeAudio
    readonly property bool isDragOver: emptyDrop.containsDrag && emptyDrop.acceptsDrag

    EditorAssetViewModel {
        id: assetModel
        editor: root.vistrelEditor
    }

    // The whole pane takes movies, without a highlight.
    DropArea {
        id: rootDrop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => drag.accepted = assetModel.accepts(drag.urls)
        onDropped: drop => drop.accepted = assetModel.drop(drop.urls)
    }

    // Empty and loaded cross-fade on the toolkit's curve; the loaded state stays until it has faded out.
    Loader {
        id: loaded
        anchors.fill: parent
        opacity: root.vistrelEditor.hasVideo ? 1 : 0
        active: root.vistrelEditor.hasVideo || opacity > 0
        sourceComponent: loadedState
        Behavior on opacity { StandardFade {} }
    }

    // The empty state, with its own drop target that lights up.
    Rectangle {
        id: emptyState
        objectName: "emptyState"
        anchors.fill: parent
        opacity: root.vistrelEditor.hasVideo ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { StandardFade {} }
        color: root.isDragOver ? Qt.rgba(0.04, 0.52, 1, 0.05) : "transparent"
        Behavior on color { StandardFade {} }

        DropArea {
            id: emptyDrop
            property bool acceptsDrag: false
            anchors.fill: parent
            keys: ["text/uri-list"]
            onEntered: drag => {
                acceptsDrag = assetModel.accepts(drag.urls)
                drag.accepted = acceptsDrag
            }
            onExited: acceptsDrag = false
            onDropped: drop => {
                acceptsDrag = false
                drop.accepted = assetModel.drop(drop.urls)
            }
        }

        Item {
            id: card
            objectName: "dropCard"
            width: 380; height: 280
            anchors.centerIn: parent

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: 2
                    strokeColor: root.isDragOver ? "#0A84FF" : Qt.rgba(0.5, 0.5, 0.55, 0.45)
                    fillColor: "transparent"
                    strokeStyle: root.isDragOver ? ShapePath.SolidLine : ShapePath.DashLine
                    dashPattern: [4, 2]
                    joinStyle: ShapePath.MiterJoin
                    miterLimit: 10
                    // A rounded rectangle inset by half the stroke, corner radius 16.
                    startX: 17; startY: 1
                    PathLine { x: card.width - 17; y: 1 }
                    PathArc { x: card.width - 1; y: 17; radiusX: 16; radiusY: 16 }
                    PathLine { x: card.width - 1; y: card.height - 17 }
                    PathArc { x: card.width - 17; y: card.height - 1; radiusX: 16; radiusY: 16 }
                    PathLine { x: 17; y: card.height - 1 }
                    PathArc { x: 1; y: card.height - 17; radiusX: 16; radiusY: 16 }
                    PathLine { x: 1; y: 17 }
                    PathArc { x: 17; y: 1; radiusX: 16; radiusY: 16 }
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 60
                spacing: 20
                SymbolImage {
                    Layout.alignment: Qt.AlignHCenter
                    width: 52; height: 52
                    name: root.isDragOver ? "video.fill" : "video.badge.plus"
                    color: root.isDragOver ? "#0A84FF" : palette.placeholderText
                    pointSize: 48
                    scale: root.isDragOver ? 1.1 : 1
                    Behavior on scale { StandardFade {} }
                    Behavior on color { StandardFade {} }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    Text {
                        objectName: "dropTitle"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.isDragOver ? qsTr("Drop Video Here") : qsTr("No Video Loaded")
                        font.pixelSize: TextStyles.title3
                        font.weight: Font.Medium
                        color: root.isDragOver ? "#0A84FF" : palette.windowText
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        visible: !root.isDragOver
                        text: qsTr("Drag and drop a video file here")
                        font.pixelSize: TextStyles.subheadline
                        color: palette.placeholderText
                    }
                }
                RowLayout {
                    visible: !root.isDragOver
                    Layout.fillWidth: true
                    readonly property color lineColor: Qt.rgba(palette.placeholderText.r, palette.placeholderText.g,
                                                               palette.placeholderText.b, 0.3)
                    Rectangle { Layout.fillWidth: true; height: 1; color: parent.lineColor }
                    Text { text: qsTr("or"); font.pixelSize: TextStyles.caption; color: palette.placeholderText; leftPadding: 8; rightPadding: 8 }
                    Rectangle { Layout.fillWidth: true; height: 1; color: parent.lineColor }
                }
                Button {
                    id: browseForVideo
                    objectName: "browseForVideo"
                    visible: !root.isDragOver
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Browse for Video")
                    onClicked: assetModel.browse()
                    leftPadding: 12; rightPadding: 12; topPadding: 6; bottomPadding: 6
                    // Bordered prominent: the accent fill under a white label.
                    background: Rectangle {
                        implicitHeight: 28
                        radius: 6
                        color: browseForVideo.down ? Qt.darker(Core.Palette.controlAccent, 1.2) : Core.Palette.controlAccent
                    }
                    contentItem: Row {
                        spacing: 6
                        SymbolImage {
                            objectName: "browseSymbol"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16; height: 16
                            name: "folder"
                            color: "white"
                            pointSize: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: browseForVideo.text
                            font.pixelSize: TextStyles.body
                            color: "white"
                        }
                    }
                }
            }
        }
    }

    Component {
        id: loadedState
        ColumnLayout {
            spacing: 20

            // The player card: the movie in a 12 px inset on a faint black card.
            Item {
                id: playerCard
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 20
                readonly property real playerWidth: Math.min(width - 24, (height - 24) * 16 / 9)

                Item {
                    anchors.centerIn: parent
                    width: playerCard.playerWidth + 24
                    height: playerCard.playerWidth * 9 / 16 + 24
                    OuterShadow { anchors.fill: parent; cornerRadius: 16; radius: 8; color: Qt.rgba(0, 0, 0, 0.33) }
                    Rectangle { anchors.fill: parent; radius: 16; color: Qt.rgba(0, 0, 0, 0.2) }
                    Rectangle {
                        objectName: "playerInset"
                        anchors.fill: parent
                        anchors.margins: 12
                        radius: 12
                        color: "black"
                        clip: true
                        VideoPlayerView {
                            anchors.fill: parent
                            editorPlayer: root.vistrelEditor.editorPlayer
                        }
                        // A confirmed trim takes a few seconds to cut and align its ends.
                        Rectangle {
                            objectName: "trimming"
                            anchors.fill: parent
                            color: Qt.rgba(0, 0, 0, 0.55)
                            opacity: root.vistrelEditor.isTrimming ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { StandardFade {} }
                            MouseArea { anchors.fill: parent; hoverEnabled: true }
                            ColumnLayout {
                                anchors.centerIn: parent
                                BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: parent.parent.visible }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: qsTr("Trimming...")
                                    font.pixelSize: 13
                                    color: "white"
                                }
                            }
                        }
                    }
                }
            }

            // The information row: details on the left, settings on the right, each on a card. A change of
            // the audio setting fades its new values in on the toolkit's curve.
            RowLayout {
                id: informationRow
                objectName: "informationRow"
                Layout.fillWidth: true
                Connections {
                    target: root
                    function onIncludeAudioChanged() { audioChange.restart() }
                }
                StandardFade { id: audioChange; target: informationRow; property: "opacity"; from: 0.4; to: 1 }
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                spacing: 20

                Repeater {
                    model: 2
                    Item {
                        id: column
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: content.implicitHeight + 28
                        OuterShadow { anchors.fill: parent; cornerRadius: 16; radius: 8; color: Qt.rgba(0, 0, 0, 0.33) }
                        Rectangle { anchors.fill: parent; radius: 16; color: Qt.rgba(0, 0, 0, 0.2) }
                        ColumnLayout {
                            id: content
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                            spacing: 10
                            RowLayout {
                                SymbolImage {
                                    width: 15; height: 15
                                    name: column.index === 0 ? "info.circle" : "slider.horizontal.3"
                                    color: "#0A84FF"
                                    pointSize: 13
                                    weight: SymbolImage.Medium
                                }
                                Text {
                                    text: column.index === 0 ? qsTr("Video Details") : qsTr("Settings")
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: palette.windowText
                                }
                                Item { Layout.fillWidth: true }
                            }
                            Loader {
                                Layout.fillWidth: true
                                sourceComponent: column.index === 0 ? videoDetails : settingsColumn
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: videoDetails
        Item {
            implicitHeight: Math.max(analyzing.visible ? analyzing.implicitHeight : 0,
                                     failure.visible ? failure.implicitHeight : 0,
                                     table.visible ? table.implicitHeight : 0)
            readonly property QtObject source: root.encoder.sourceAsset
            ColumnLayout {
                id: analyzing
                objectName: "analyzing"
                visible: !parent.source.isAnalyzed
                anchors.horizontalCenter: parent.horizontalCenter
                BusyIndicator { Layout.alignment: Qt.AlignHCenter; scale: 0.8; running: parent.visible }
                Text { Layout.alignment: Qt.AlignHCenter; text: qsTr("Analyzing..."); font.pixelSize: 10; color: palette.placeholderText }
            }
            ColumnLayout {
                id: failure
                objectName: "analysisFailed"
                visible: parent.source.isAnalyzed && parent.source.analysisError !== ""
                width: parent.width
                spacing: 8
                SymbolImage { Layout.alignment: Qt.AlignHCenter; width: 18; height: 18; name: "exclamationmark.triangle"; color: "orange"; pointSize: 16 }
                Text { Layout.alignment: Qt.AlignHCenter; text: qsTr("Analysis Failed"); font.pixelSize: 11; font.weight: Font.Medium; color: "orange" }
                Text {
                    objectName: "analysisError"
                    Layout.fillWidth: true
                    text: parent.parent.source.analysisError
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 9
                    color: palette.placeholderText
                }
            }
            SourceDetailsTable {
                id: table
                visible: parent.source.isAnalyzed && parent.source.analysisError === ""
                width: parent.width
                vistrelEditor: root.vistrelEditor
                includeAudio: root.includeAudio
            }
        }
    }

    Component {
        id: settingsColumn
        QualitySettingsView { vistrelEditor: root.vistrelEditor }
    }

    // A toolbar button's label: its symbol, then its title.
    component ToolLabel: Row {
        required property string symbol
        required property string title
        required property bool shown
        spacing: 6
        opacity: shown ? 1 : 0.4
        SymbolImage {
            objectName: "toolSymbol"
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16
            name: parent.symbol
            color: palette.buttonText
            pointSize: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title
            font.pixelSize: TextStyles.body
            color: palette.buttonText
        }
    }

    Component {
        id: toolbarGroup
        Row {
            spacing: 4
            ToolButton {
                id: removeButton
                objectName: "removeVideo"
                visible: root.vistrelEditor.hasVideo
                text: qsTr("Remove Video")
                contentItem: ToolLabel { symbol: "xmark.circle"; title: removeButton.text; shown: removeButton.enabled }
                onClicked: root.vistrelEditor.removeVideo()
            }
            ToolButton {
                id: browseButton
                objectName: "browse"
                text: qsTr("Browse")
                contentItem: ToolLabel { symbol: "folder"; title: browseButton.text; shown: browseButton.enabled }
                onClicked: assetModel.browse()
            }
            ToolButton {
                id: trimButton
                objectName: "trim"
                text: qsTr("Trim")
                enabled: root.vistrelEditor.canBeginTrimming && !root.vistrelEditor.isTrimming
                contentItem: ToolLabel { symbol: "scissors"; title: trimButton.text; shown: trimButton.enabled }
                onClicked: root.vistrelEditor.beginTrimming()
            }
            ToolButton {
                id: undoButton
                objectName: "undo"
                text: qsTr("Undo Changes")
                enabled: root.vistrelEditor.hasBeenTrimmed && !root.vistrelEditor.isTrimming
                contentItem: ToolLabel {
                    symbol: "arrow.counterclockwise"; title: undoButton.text; shown: undoButton.enabled
                }
                onClicked: root.vistrelEditor.undoChanges()
            }
            ToolButton {
                id: audioButton
                objectName: root.includeAudio ? "mute-on" : "mute-off"
                text: root.includeAudio ? qsTr("Audio: ON") : qsTr("Audio: OFF")
                enabled: root.encoder.sourceAsset.hasAudio
                contentItem: ToolLabel {
                    symbol: root.includeAudio ? "speaker.wave.2.fill" : "speaker.slash.fill"
                    title: audioButton.text
                    shown: audioButton.enabled
                }
                onClicked: root.vistrelEditor.toggleAudio()
            }
        }
    }
}
