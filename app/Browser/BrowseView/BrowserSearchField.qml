import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The toolbar's search field with its keyword suggestions under it.
TextField {
    id: field

    required property BrowserSearchModel search

    objectName: "searchField"
    implicitWidth: 240
    placeholderText: qsTr("Search vistrels")
    Component.onCompleted: text = search.text
    onTextEdited: search.text = text
    onAccepted: {
        suggestionList.close()
        search.submit()
    }
    Keys.onDownPressed: {
        if (suggestionList.opened)
            list.forceActiveFocus()
    }

    Connections {
        target: field.search
        function onTextChanged() {
            if (field.text !== field.search.text)
                field.text = field.search.text
        }
        function onSuggestionsChanged() {
            if (field.search.suggestions.length > 0 && field.activeFocus)
                suggestionList.open()
            else
                suggestionList.close()
        }
    }

    Popup {
        id: suggestionList
        objectName: "suggestions"
        y: field.height + 4
        width: field.width
        padding: 4
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        contentItem: ListView {
            id: list
            objectName: "suggestionList"
            // It floats over the grid: the cards under it take no hover or click.
            CardPromotion.interactionExclusion: true
            implicitHeight: contentHeight
            model: field.search.suggestions
            delegate: ItemDelegate {
                required property string modelData
                objectName: "suggestion " + modelData
                width: ListView.view.width
                text: modelData
                onClicked: {
                    suggestionList.close()
                    field.search.pickSuggestion(modelData)
                }
                contentItem: Text {
                    text: parent.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Core.Palette.label
                }
            }
        }
    }
}
