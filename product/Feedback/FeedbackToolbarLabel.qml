import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A toolbar item's title and symbol, both shown, in the appearance's label colour.
Row {
    property alias text: title.text
    property alias symbol: icon.name

    spacing: 5

    SymbolImage {
        id: icon
        anchors.verticalCenter: parent.verticalCenter
        width: 14; height: 14; pointSize: 14
        color: Core.Palette.label
    }
    Text {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 13
        color: Core.Palette.label
    }
}
