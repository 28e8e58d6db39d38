import QtQuick
import QtQuick.Layouts
import Vistrel.UI
import Vistrel.Views

// Previous, play/pause and next. The skip buttons are dimmed and off while no queue can move.
RowLayout {
    id: root

    property bool glass: false
    property Item behind: null

    spacing: 0

    PlayerControlsModel { id: controls }

    HUDBarButtonItem {
        objectName: "previousButton"
        Layout.fillHeight: true
        glass: root.glass
        behind: root.behind
        enabled: controls.canSkip
        opacity: controls.canSkip ? 1.0 : 0.4
        helpText: qsTr("Previous playlist item")
        onTapped: controls.previous()
        HUDSymbol {
            width: 30
            height: parent.height
            name: "backward.fill"
            pointSize: 14
            color: parent.parent.foreground
        }
    }

    HUDBarItem {
        objectName: "playPauseButton"
        Layout.fillHeight: true
        glass: root.glass
        behind: root.behind
        onTapped: controls.togglePlayback()
        HUDSymbol {
            objectName: "playPauseSymbol"
            width: 36
            height: parent.height
            name: controls.playPauseSymbol
            pointSize: 24
            weight: SymbolImage.Medium
            color: parent.parent.foreground
        }
    }

    HUDBarButtonItem {
        objectName: "nextButton"
        Layout.fillHeight: true
        glass: root.glass
        behind: root.behind
        enabled: controls.canSkip
        opacity: controls.canSkip ? 1.0 : 0.4
        helpText: qsTr("Skip to next playlist item")
        onTapped: controls.skip()
        HUDSymbol {
            width: 30
            height: parent.height
            name: "forward.fill"
            pointSize: 14
            color: parent.parent.foreground
        }
    }

    Item { Layout.preferredWidth: 5 }
}
