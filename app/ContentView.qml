import QtQuick
import QtQuick.Controls
import Norvane.Core

// The router's pages as a stack: the base route's page at the bottom, each pushed route above it. The
// top page's `navigationTitle` names the window (the band shows it with its `navigationSubtitle`), its
// `toolbarItems` fill the titlebar band, and its `refresh()` serves the View menu.
Item {
    id: view

    required property var router
    required property var windowController
    required property QtObject toolbar
    property bool showsSidebarToggle: true
    // False draws the toolbar band's tint over the page without blurring it.
    property bool blursPage: true
    signal sidebarToggled()

    readonly property var currentPage: stack.currentItem ? stack.currentItem.page : null
    readonly property bool canRefresh: currentPage !== null && typeof currentPage.refresh === "function"
    readonly property string navigationTitle: currentPage && currentPage.navigationTitle !== undefined
                                              ? currentPage.navigationTitle : ""
    readonly property string navigationSubtitle: currentPage && currentPage.navigationSubtitle !== undefined
                                                 ? currentPage.navigationSubtitle : ""
    readonly property var toolbarItems: currentPage && currentPage.toolbarItems !== undefined
                                        ? currentPage.toolbarItems : null

    function refresh() {
        if (canRefresh)
            currentPage.refresh()
    }

    // The identity of each page on the stack, bottom first: a page below the top may not be made yet.
    property var shownIdentities: []

    // Rebuilds only what changed: pops down to the common base, then pushes the rest in one call, which
    // makes the top page only; the stack makes each of the others when a pop shows it.
    function follow() {
        const wanted = [router.baseRoute].concat(router.path)
        let keep = 0
        while (keep < shownIdentities.length && keep < wanted.length
               && shownIdentities[keep] === wanted[keep].destination.identity)
            ++keep
        if (keep === 0)
            stack.clear(StackView.Immediate)
        else if (keep < stack.depth)
            stack.pop(stack.get(keep - 1, StackView.ForceLoad), StackView.Immediate)
        const pages = []
        for (let index = keep; index < wanted.length; ++index)
            pages.push(pageComponent, { route: wanted[index] })
        if (pages.length > 0)
            stack.push(pages, StackView.Immediate)
        shownIdentities = wanted.map(route => route.destination.identity)
    }

    onToolbarItemsChanged: view.toolbar.trailingContent = view.toolbarItems
    onNavigationTitleChanged: {
        if (view.windowController && view.windowController.window)
            view.windowController.window.title = view.navigationTitle !== "" ? view.navigationTitle : "Vistrel"
    }

    Component {
        id: pageComponent
        RegisteredView {
            required property var route
            readonly property alias page: routeView.item
            id: routeView
            name: route.destination.component
            label: route.title
            properties: Object.assign({}, route.destination.properties, { route: route, router: view.router })
        }
    }

    ToolbarView {
        id: band
        objectName: "toolbarBand"
        toolbar: view.toolbar
        page: view.currentPage
        // The window's background glows through its titlebar.
        softEdge: true
        backdrop: view.blursPage ? stack : null
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 1

        Row {
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 4
            ToolButton {
                objectName: "sidebarToggle"
                visible: view.showsSidebarToggle
                icon.name: "sidebar-collapse"
                text: "☰"
                onClicked: view.sidebarToggled()
            }
            ToolButton {
                id: back
                objectName: "backButton"
                text: "‹ Back"
                enabled: view.router.path.length > 0
                onClicked: view.windowController.swipe(-1)
            }
            // The subtitle sits under the title, so that the page's tools keep their place.
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    objectName: "navigationTitle"
                    text: view.navigationTitle
                    font.bold: true
                    textFormat: Text.PlainText
                }
                Label {
                    objectName: "navigationSubtitle"
                    visible: text !== ""
                    width: Math.min(implicitWidth, 220)
                    elide: Text.ElideMiddle
                    text: view.navigationSubtitle
                    font.pixelSize: TextStyles.caption
                    opacity: 0.6
                    textFormat: Text.PlainText
                }
            }
        }
    }

    StackView {
        id: stack
        objectName: "pageStack"
        // Under the band when it hides its background.
        anchors { left: parent.left; right: parent.right; top: band.backgroundHidden ? parent.top : band.bottom; bottom: parent.bottom }
    }

    Connections {
        target: view.router
        function onCurrentBaseRouteChanged() { view.follow() }
        function onBrowserRouteChanged() { view.follow() }
    }

    Component.onCompleted: follow()
}
