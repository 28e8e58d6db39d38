import QtQuick
import QtQuick.Layouts
import Norvane.Core as Core

// The block under an expanded row, on a faint band: shuffle, then how long each item plays. It reports
// choices and keeps nothing; it is built anew with the next values.
Item {
    id: root

    property bool isShuffled: false
    // Entries with "title", "symbol" and "checked", in the order shown.
    property var options: []

    signal selectMode(int index)
    signal toggleShuffle()

    implicitHeight: band.implicitHeight + 8
    implicitWidth: 260

    component Header: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Core.Palette.secondaryLabel
        Layout.leftMargin: 15
        Layout.topMargin: 8
        Layout.bottomMargin: 4
    }

    Rectangle {
        id: band
        objectName: "band"
        y: 4
        width: parent.width
        implicitHeight: blocks.implicitHeight + 10
        height: implicitHeight
        color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)

        ColumnLayout {
            id: blocks
            y: 10
            width: parent.width
            spacing: 0

            Header { text: qsTr("Playlist Options") }
            ShuffleToggleRow {
                objectName: "shuffleRow"
                Layout.fillWidth: true
                isShuffled: root.isShuffled
                onClicked: root.toggleShuffle()
            }
            Rectangle {
                objectName: "divider"
                Layout.fillWidth: true
                Layout.leftMargin: 15
                Layout.rightMargin: 15
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                Layout.preferredHeight: 1
                opacity: 0.8
                color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
            }
            Header { text: qsTr("Play Each Item") }
            Repeater {
                // By count, so that new values update the rows in place.
                model: root.options.length
                delegate: PlaylistModeOptionRow {
                    required property int index
                    readonly property var option: root.options[index] || ({})
                    objectName: "option:" + (option.title || "")
                    Layout.fillWidth: true
                    label: option.title || ""
                    symbol: option.symbol || ""
                    checked: option.checked === true
                    onClicked: root.selectMode(index)
                }
            }
            Item { Layout.preferredHeight: 4 }
        }
    }
}
