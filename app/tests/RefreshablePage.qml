import QtQuick
import QtQuick.Controls

// A page that offers the page contract: a title, toolbar items, refresh(); and a text field.
Rectangle {
    property var route
    property var router
    property int refreshes: 0
    readonly property string navigationTitle: "Refreshable"
    readonly property Component toolbarItems: Component {
        ToolButton { objectName: "pageAction"; text: "Act" }
    }

    function refresh() { refreshes += 1 }

    objectName: "refreshablePage"
    color: "#e8eef8"

    TextField {
        objectName: "field"
        anchors.centerIn: parent
        width: 240
    }
}
