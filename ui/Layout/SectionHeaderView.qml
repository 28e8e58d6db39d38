import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// A section's title row, 36 high, its content on the bottom edge: the bold title, and on the trailing
// side an optional text button with an optional symbol after the text. `model` is null or
// { title, action: null or { id, title, symbol, onPress } }.
Item {
    id: header

    property var model: null
    readonly property var action: model && model.action ? model.action : null

    implicitHeight: 36
    height: 36

    Text {
        objectName: "title"
        anchors { left: parent.left; bottom: parent.bottom; right: button.left; rightMargin: 8 }
        text: header.model ? header.model.title : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 17
        font.bold: true
        color: Core.Palette.label
    }

    AbstractButton {
        id: button
        objectName: "action"
        visible: header.action !== null
        anchors { right: parent.right; bottom: parent.bottom }
        width: visible ? implicitWidth : 0
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        padding: 0
        onClicked: header.action.onPress()

        contentItem: Row {
            id: label
            spacing: 8

            Text {
                objectName: "actionTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: header.action ? header.action.title : ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Core.Palette.secondaryLabel
            }

            SymbolImage {
                objectName: "actionSymbol"
                visible: header.action !== null && !!header.action.symbol
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? 16 : 0
                height: 16
                name: header.action && header.action.symbol ? header.action.symbol : ""
                pointSize: 14
                color: Core.Palette.secondaryLabel
            }
        }
    }
}
