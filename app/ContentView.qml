import QtQuick
import QtQuick.Controls

// The router's pages as a stack: the base route's page at the bottom, each pushed route above it.
Item {
    id: view

    required property var router
    required property var windowController

    readonly property var currentPage: stack.currentItem ? stack.currentItem.page : null
    readonly property bool canRefresh: currentPage !== null && typeof currentPage.refresh === "function"
    readonly property string navigationTitle: currentPage && currentPage.navigationTitle !== undefined
                                              ? currentPage.navigationTitle : ""

    function refresh() {
        if (canRefresh)
            currentPage.refresh()
    }

    // Rebuilds only what changed: pops down to the common base, then pushes the rest.
    function follow() {
        const wanted = [router.baseRoute].concat(router.path)
        let keep = 0
        while (keep < stack.depth && keep < wanted.length && stack.get(keep).route.id === wanted[keep].id)
            ++keep
        if (keep === 0)
            stack.clear(StackView.Immediate)
        else
            stack.pop(stack.get(keep - 1), StackView.Immediate)
        for (let index = keep; index < wanted.length; ++index)
            stack.push(pageComponent, { route: wanted[index] }, StackView.Immediate)
    }

    Component {
        id: pageComponent
        RegisteredView {
            required property var route
            readonly property alias page: routeView.item
            id: routeView
            name: "page:" + route.name
            label: route.title
            properties: ({ route: route, router: view.router })
        }
    }

    ToolButton {
        id: back
        objectName: "backButton"
        text: "‹ Back"
        enabled: view.router.path.length > 0
        anchors { left: parent.left; top: parent.top; margins: 6 }
        z: 1
        onClicked: view.windowController.swipe(-1)
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
    }

    Connections {
        target: view.router
        function onCurrentBaseRouteChanged() { view.follow() }
        function onBrowserRouteChanged() { view.follow() }
    }

    Component.onCompleted: follow()
}
