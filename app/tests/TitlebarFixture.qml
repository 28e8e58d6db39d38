import QtQuick

// Stand-ins for the platform's private titlebar objects, found by name.
Item {
    width: 980
    height: 612

    QtObject {
        id: sections
        objectName: "windowSectionController"
        property int registrations: 0
        property int adjacency: 0
        property var contentControllers: ["leading", "trailing"]
        function _updatePendingRegistrations() { registrations += 1 }
        function _updateControllersSidebarAdjacencyState() { adjacency += 1 }
    }
    QtObject {
        objectName: "_titlebarContainerView"
        property int updates: 0
        property int backgrounds: 0
        function _updateSectionContentControllers(controllers) { updates += controllers.length }
        function _updateAllTitlebarBackgroundViewVEVs() { backgrounds += 1 }
    }
    Item {
        objectName: "NSTitlebarBackgroundView"
        property var requests: []
        function _configureAsPocketViewWithHardPocket(hard) { requests = requests.concat(["configure " + hard]) }
        function _updatePocketViewWithHardPocket(hard) { requests = requests.concat(["update " + hard]) }
    }
}
