import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// "Show All" with its chevron, in the secondary text colour; pressing it does nothing.
Row {
    spacing: 5
    Accessible.role: Accessible.Button
    Accessible.name: label.text

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Show All")
        color: Core.Palette.secondaryLabel
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        name: "chevron.right"
        pointSize: 10
        weight: SymbolImage.Bold
        color: Core.Palette.secondaryLabel
    }
}
