import QtQuick

// The view that plays a cloud record's preview (`player`, given the record as its `recordID`), made anew
// for each record; nothing without a player or a record.
Loader {
    id: loader

    property url player
    property string recordID
    readonly property string record: player.toString() !== "" ? recordID : ""

    function load() {
        if (record !== "")
            setSource(player, { recordID: record })
    }

    active: record !== ""
    onRecordChanged: load()
    Component.onCompleted: load()
}
