import QtQuick
import Norvane.Core as Core
import Vistrel.App

// The style chips over the gallery's own selection (at least three kept), with "Select all" / "Clear",
// on the window's tone: nothing selected (`empty`), three (`three`), all eight (`all`), three with the
// chips disabled (`disabled`), or three in the Settings page's compact form (`compact`). Clicks change
// the selection.
Rectangle {
    id: page

    property string variant: "empty"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    required property var stylePicker

    width: 400
    height: 200
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    VistrelStylePickerView {
        objectName: "stylePicker"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        model: page.stylePicker
        compact: page.variant === "compact"
        showsBulkSelectionAction: !compact
    }
}
