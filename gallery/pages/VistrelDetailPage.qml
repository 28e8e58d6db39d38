import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The vistrel detail page on fixture vistrels without the application's services: `single`, `sequence`
// (three pages, the second shown), `empty`, or `laterToolbar` (the single vistrel under a titlebar band,
// the page asking the band for the later toolbar look). Artwork only, so the hero shows the thumbnails;
// without the cloud the related section shows the sequence's other vistrels. `scrollY` scrolls the page.
// On the window's colour, as the application's content shows it.
Rectangle {
    id: gallery

    property string variant: "single"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property var vistrels: []
    property string selectedVistrelID

    width: 1280
    height: 800
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    VistrelDetailView {
        id: detail
        anchors.fill: parent
        services: null
        vistrels: gallery.vistrels
        selectedVistrelID: gallery.selectedVistrelID
        laterToolbarLook: gallery.variant === "laterToolbar"
    }

    Loader {
        active: gallery.variant === "laterToolbar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        sourceComponent: Core.ToolbarView {
            objectName: "toolbarBand"
            page: detail
            windowColor: gallery.color
            // A toolbar without contents, as the window's is on this page.
            toolbar: QtObject {
                property Component leadingContent: null
                property Component trailingContent: null
                property var leadingProperties: ({})
                property var trailingProperties: ({})
                property bool isHidden: false
                property var leading: undefined
            }

            Text {
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                text: detail.navigationTitle
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 13
                color: Core.Palette.label
            }
        }
    }

    Connections {
        target: detail.scrollView
        function onContentHeightChanged() {
            const view = detail.scrollView
            view.contentY = Math.max(0, Math.min(gallery.scrollY, view.contentHeight - view.height))
        }
    }
}
