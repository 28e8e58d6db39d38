import QtQuick
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Gallery

// The split presenter on fixture routes; routes come from --push and --sheet, --at holds a page change.
Rectangle {
    id: root

    property var pushes: []
    property var sheets: []
    property real at: -1

    width: 720
    height: 420
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    NavigationGalleryHost {
        anchors.fill: parent
        kind: "split"
        pushes: root.pushes
        sheets: root.sheets
        at: root.at
        page: Component {
            NavigationRoutePage {}
        }
        trailing: Component {
            Row {
                ToolbarButton { Text { text: "Share"; color: Core.Palette.label; font.pixelSize: 13 } }
                ToolbarButton { Text { text: "Edit"; color: Core.Palette.label; font.pixelSize: 13 } }
            }
        }
    }
}
