import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The Quick Look panel over the Library: the item's preview (a shimmer until one is found) under a title
// bar with a close button, sized to the container and lifted 50 points above its centre. Its shadow is
// the page's (LibraryView), drawn with the dimming.
Item {
    id: overlay

    required property LibraryQuickLookOverlayModel model
    // Plays a cloud record's preview given its `recordID`; none: a cloud item shows the shimmer.
    property url cloudPreviewPlayer
    signal dismissed()

    readonly property size panelSize: model.panelSize(width, height)
    // The panel's frame, for the page to draw its shadow with what lies under it.
    readonly property Item panelFrame: panel
    readonly property real cornerRadius: 16
    // The movie's opaque node covers the panel inside its corner radius: nothing under it shows there.
    readonly property bool showsMovie: media.status === Loader.Ready && media.item.showsMovie

    Item {
        id: panel
        objectName: "quickLookPanel"
        visible: overlay.panelSize.width > 0
        width: overlay.panelSize.width
        height: overlay.panelSize.height
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -25

        Rectangle {
            id: body
            anchors.fill: parent
            radius: overlay.cornerRadius
            clip: true
            // The movie covers it all.
            color: overlay.showsMovie ? "transparent"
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
                active: overlay.model.previewFile.toString() !== ""
                        || (overlay.model.previewRecord !== "" && overlay.cloudPreviewPlayer.toString() !== "")
                sourceComponent: QuickLookPlayer {
                    file: overlay.model.previewFile
                    recordID: overlay.model.previewRecord
                    cloudPreviewPlayer: overlay.cloudPreviewPlayer
                    cornerRadius: body.radius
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
                        onClicked: overlay.dismissed()
                        background: Rectangle { radius: 11; color: Qt.rgba(1, 1, 1, 0.2) }
                        contentItem: SymbolImage {
                            name: "xmark"
                            pointSize: 10
                            color: Core.Palette.secondaryLabel
                        }
                    }
                    Text {
                        objectName: "quickLookTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: overlay.model.title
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

        Rectangle {
            anchors.fill: parent
            radius: overlay.cornerRadius
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.25)
        }
    }
}
