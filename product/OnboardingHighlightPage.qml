import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Vistrel.UI

// A highlight: the artwork (the movie, the caller's view or the gradient card) over an optional badge, the
// title and the description, with the primary button at the bottom of the page.
Item {
    id: root

    required property var page
    required property var container
    readonly property var configuration: container.configuration

    ColumnLayout {
        anchors {
            fill: parent
            topMargin: root.configuration.pagePaddingTop
            leftMargin: root.configuration.pagePaddingLeading
            bottomMargin: root.configuration.pagePaddingBottom
            rightMargin: root.configuration.pagePaddingTrailing
        }
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: root.configuration.highlightSectionSpacing

            OnboardingArtworkFrame {
                objectName: "highlightArtwork"
                Layout.fillWidth: true
                Layout.preferredHeight: root.configuration.highlightArtworkHeight

                Loader {
                    anchors.fill: parent
                    active: root.page.artwork === "video"
                    sourceComponent: VideoPlayerView {
                        url: root.page.videoUrl
                    }
                }
                Loader {
                    anchors.fill: parent
                    active: root.page.artwork === "view"
                    sourceComponent: root.page.artworkView
                }
                Item {
                    objectName: "gradientCard"
                    anchors.fill: parent
                    visible: root.page.artwork === "gradient"

                    NewDiscoverDiagonalGradient {
                        anchors.fill: parent
                        colors: root.page.gradient
                    }
                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 12

                        SymbolImage {
                            visible: root.page.symbol !== ""
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: root.page.symbol
                            color: "white"
                            pointSize: 48
                            weight: SymbolImage.Thin
                        }
                        Text {
                            width: parent.width
                            text: root.page.subtitle
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.pixelSize: TextStyles.title2
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    Item {
                        objectName: "highlightBadge"
                        visible: root.page.badge !== undefined && root.page.badge !== null
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: badgeText.implicitWidth + 16
                        implicitHeight: badgeText.implicitHeight + 8

                        NewDiscoverDiagonalGradient {
                            id: badgeFill
                            anchors.fill: parent
                            visible: false
                            colors: [Palette.systemBlue,
                                     Qt.rgba(Palette.systemBlue.r, Palette.systemBlue.g, Palette.systemBlue.b, 0.8)]
                        }
                        Rectangle {
                            id: badgeShape
                            anchors.fill: parent
                            radius: 6
                            visible: false
                        }
                        OpacityMask {
                            anchors.fill: parent
                            source: badgeFill
                            maskSource: badgeShape
                        }

                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: root.page.badge ?? ""
                            textFormat: Text.PlainText
                            font.pixelSize: TextStyles.caption
                            font.bold: true
                            color: "white"
                        }
                    }
                    Text {
                        objectName: "highlightTitle"
                        Layout.fillWidth: true
                        text: root.page.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: TextStyles.title
                        font.bold: true
                        color: Palette.label
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 330
                    text: root.page.description
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: TextStyles.title3
                    color: Palette.label
                    opacity: 0.8
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        OnboardingPageButton {
            Layout.topMargin: 16
            page: root.page
            container: root.container
        }
    }
}
