import QtQuick
import Vistrel.UI
import Vistrel.Views

// A symbol painted with a gradient through `colors` (see TierGradientFill).
Item {
    id: symbol

    property alias name: image.name
    property alias pointSize: image.pointSize
    property alias colors: fill.colors
    property alias horizontal: fill.horizontal

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight

    // The shape alone, drawn only through the gradient.
    Item {
        id: shape
        anchors.fill: parent
        visible: false
        SymbolImage {
            id: image
            anchors.fill: parent
            color: "white"
        }
    }
    TierGradientFill {
        id: fill
        anchors.fill: parent
        source: shape
    }
}
