import QtQuick
import QtQuick.Controls

// A page that offers the page contract's refresh() and a text field.
Rectangle {
    property var route
    property var router
    property int refreshes: 0

    function refresh() { refreshes += 1 }

    objectName: "refreshablePage"
    color: "#e8eef8"

    TextField {
        objectName: "field"
        anchors.centerIn: parent
        width: 240
    }
}
