import QtQuick
import Vistrel.Views

// The toolbar search field over the Browse page's search model: the field's text feeds the model, the
// model's keyword suggestions fill the field's completion panel while the field is being edited, and
// every submit, an empty one too, reaches the model.
SearchField {
    id: field

    required property BrowserSearchModel search

    objectName: "searchField"
    implicitWidth: 240
    placeholderText: "Search vistrels"
    allowsEmptySubmit: true
    model: SearchFieldModel {}
    onSubmitted: search.submit()

    Component.onCompleted: {
        input.text = search.text
        model.string = search.text
    }

    // Every change, the clear button's too, so emptying the field while results show leaves them.
    Connections {
        target: field.input
        function onTextChanged() { field.search.text = field.input.text }
    }

    // A fetch that ends after editing did offers nothing: the panel stays closed.
    Connections {
        target: field.search
        function onSuggestionsChanged() {
            field.model.suggestions = field.input.activeFocus ? field.search.suggestions : []
        }
    }
}
