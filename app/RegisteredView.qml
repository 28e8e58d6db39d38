import QtQuick
import QtQuick.Controls
import Vistrel.App

// A view another part of the application registers by name; a labelled placeholder until one does.
Loader {
    id: loader

    property string name
    property string label: name
    property var properties: ({})
    property color placeholderColor: palette.base
    // Overlays that nothing registered yet show nothing at all.
    property bool placeholderShown: true
    readonly property bool registered: ViewRegistry.view(name).toString() !== ""
    // False holds the view back until it turns true.
    property bool ready: true
    property bool made: false

    function make() {
        made = true
        if (registered)
            setSource(ViewRegistry.view(name), Object.assign({}, ViewRegistry.properties(name), properties))
        else if (placeholderShown)
            sourceComponent = placeholder
    }

    Component.onCompleted: if (ready) make()
    onReadyChanged: if (ready && !made) make()

    Component {
        id: placeholder
        Rectangle {
            objectName: "placeholder:" + loader.name
            color: loader.placeholderColor
            Label {
                anchors.centerIn: parent
                text: loader.label
                font.pixelSize: 15
                opacity: 0.7
            }
        }
    }
}
