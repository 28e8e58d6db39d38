import QtQuick

// One slot of a paging layer: the slot's entry from HeroPagingModel (or undefined while it is not built),
// the builder, and the item handed to the built view as `heroItem`.
Loader {
    id: slot

    property var entry
    property var items: []
    property Component builder: null

    active: entry !== undefined && builder !== null
    sourceComponent: builder

    Binding {
        target: slot.item
        property: "heroItem"
        value: slot.entry !== undefined ? slot.items[slot.entry.index] : undefined
        when: slot.item !== null && slot.entry !== undefined
    }
}
