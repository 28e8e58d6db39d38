import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core

// A row of the Settings page: a 13-px label, then a switch at the trailing edge.
RowLayout {
    id: row

    property alias text: label.text
    property alias checked: toggle.checked
    signal toggled(bool on)

    Text {
        id: label
        Layout.fillWidth: true
        font.pixelSize: 13
        textFormat: Text.PlainText
        color: Core.Palette.label
    }
    Switch {
        id: toggle
        objectName: "switch:" + label.text
        onToggled: row.toggled(checked)
    }
}
