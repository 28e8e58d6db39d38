import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The vistrel detail page on fixture vistrels without the application's services: `single`, `sequence`
// (three pages, the second shown) or `empty`. Artwork only, so the hero shows the thumbnails; without the
// cloud the related section shows the sequence's other vistrels. `scrollY` scrolls the page. On the
// window's colour, as the application's content shows it.
Rectangle {
    id: page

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
        vistrels: page.vistrels
        selectedVistrelID: page.selectedVistrelID
    }

    Connections {
        target: detail.scrollView
        function onContentHeightChanged() {
            const view = detail.scrollView
            view.contentY = Math.max(0, Math.min(page.scrollY, view.contentHeight - view.height))
        }
    }
}
