import QtQuick
import Norvane.Core

// A local, editable copy of an incoming value for the content inside it: `source` refreshes `value`;
// `edit()` changes it at once and reports the edit through `edited`.
Item {
    id: root

    property alias source: model.source
    property alias initialValue: model.initialValue
    readonly property alias value: model.value

    signal edited(var value)

    function edit(newValue) {
        model.edit(newValue)
    }

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    WithStateModel {
        id: model
        onEdited: newValue => root.edited(newValue)
    }
}
