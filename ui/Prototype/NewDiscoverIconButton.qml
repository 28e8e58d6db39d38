import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A round 34-point button of a symbol on a faint white disc with a faint white ring; pressing it does
// nothing.
Item {
    id: button

    property string systemName

    width: 34
    height: 34
    Accessible.role: Accessible.Button
    Accessible.name: systemName

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        antialiasing: true
    }
    SymbolImage {
        anchors.centerIn: parent
        width: 14
        height: 14
        name: button.systemName
        pointSize: 14
        weight: SymbolImage.Semibold
        color: Core.Palette.secondaryLabel
    }
}
