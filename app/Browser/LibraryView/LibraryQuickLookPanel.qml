import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// Quick Look's panel: the item's preview (a shimmer until one is found) under a title bar with a close
// button, cut round at its corners and ringed by a thin rim. The page draws one; while it stands still
// over a playing movie, a copy in a window of its own draws the movie with the page's controls.
Item {
    id: panel

    required property LibraryQuickLookOverlayModel model
    property url cloudPreviewPlayer
    property real cornerRadius: 16
    // Another panel's controls and player, which this one drives instead of its own.
    property QuickLookPlayerModel sharedPlayback: null
    // False while a copy in a window of its own shows the panel: this one then draws none of it.
    property bool drawn: true
    // False until this copy may take the movie from the page's panel.
    property bool takesMovie: true
    signal dismissed()

    readonly property QuickLookPlayerModel playback: media.item ? media.item.playback : null
    // The movie's opaque node covers the panel inside its corner radius: nothing under it shows there.
    readonly property bool showsMovie: media.item ? media.item.showsMovie : false

    Rectangle {
        id: body
        anchors.fill: parent
        visible: panel.drawn
        radius: panel.cornerRadius
        clip: true
        // The movie covers it all.
        color: panel.showsMovie ? "transparent"
               : Core.Palette.isDark ? "#2a2a2c" : "#ececee"

        Shimmer {
            anchors.fill: parent
            visible: !media.active
            bandWidth: 0.75
            Rectangle { width: body.width; height: body.height; color: Core.Palette.subtleFill }
        }

        Loader {
            id: media
            objectName: "quickLookMedia"
            anchors.fill: parent
            active: panel.model.previewFile.toString() !== ""
                    || (panel.model.previewRecord !== "" && panel.cloudPreviewPlayer.toString() !== "")
            sourceComponent: QuickLookPlayer {
                // A copy plays none of its own.
                file: panel.sharedPlayback ? "" : panel.model.previewFile
                recordID: panel.sharedPlayback ? "" : panel.model.previewRecord
                cloudPreviewPlayer: panel.cloudPreviewPlayer
                cornerRadius: body.radius
                sharedPlayback: panel.sharedPlayback
                drawn: panel.drawn && panel.takesMovie
            }
        }

        // Its top corners follow the panel's: a rounded bar cut off below its own radius.
        Item {
            id: titleBar
            width: parent.width
            height: 34
            z: 1
            clip: true

            Rectangle {
                width: parent.width
                height: parent.height + body.radius
                radius: body.radius
                color: Qt.rgba(0.1, 0.1, 0.12, 0.6)
            }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                AbstractButton {
                    objectName: "quickLookClose"
                    width: 22
                    height: 22
                    onClicked: panel.dismissed()
                    background: Rectangle { radius: 11; color: Qt.rgba(1, 1, 1, 0.2) }
                    contentItem: SymbolImage {
                        name: "xmark"
                        pointSize: 10
                        weight: SymbolImage.Bold
                        color: Core.Palette.secondaryLabel
                    }
                }
                Text {
                    objectName: "quickLookTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.model.title
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }
        }
    }

    // White lightens every colour to white, so the lighten blend is a plain white stroke.
    Rectangle {
        anchors.fill: parent
        visible: panel.drawn
        radius: panel.cornerRadius
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.25)
    }
}
