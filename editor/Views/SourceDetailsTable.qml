import QtQuick
import QtQuick.Layouts
import Vistrel.Editor
import Vistrel.UI

// The movie brought in beside the movie the editor will write.
ColumnLayout {
    id: root

    required property QtObject vistrelEditor
    required property bool includeAudio

    spacing: 8

    SourceDetailsModel {
        id: details
        editor: root.vistrelEditor
        includeAudio: root.includeAudio
    }

    RowLayout {
        Layout.fillWidth: true
        Repeater {
            model: [qsTr("Source"), qsTr("Target")]
            Text {
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: modelData
                font.pixelSize: 10
                font.weight: Font.Medium
                color: palette.placeholderText
            }
        }
    }

    // The six rows stay while their texts change, so the audio row can cross-fade its target.
    ColumnLayout {
        objectName: "detailRows"
        Layout.fillWidth: true
        spacing: 4

        Repeater {
            model: details.rows.length
            RowLayout {
                id: row
                required property int index
                readonly property var values: details.rows[index]
                objectName: "detailRow:" + values.icon
                Layout.fillWidth: true
                Repeater {
                    model: 2
                    Row {
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12; height: 12
                            name: row.values.icon
                            color: "#0A84FF"
                            pointSize: 11
                            weight: SymbolImage.Medium
                        }
                        DetailValue {
                            anchors.verticalCenter: parent.verticalCenter
                            value: index === 0 ? row.values.source : row.values.target
                            // The target's audio turns between "Audio" and "Muted" with the switch.
                            crossFades: row.values.icon === "speaker.wave.2" && index === 1
                        }
                    }
                }
            }
        }
    }

    component ValueText: Text {
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.pixelSize: 11
        font.weight: Font.Medium
        color: palette.windowText
    }

    // A cell's text; with `crossFades`, a new text fades in over the old one as it fades out.
    component DetailValue: Item {
        id: cell
        required property string value
        property bool crossFades: false
        property string last

        implicitWidth: Math.max(shown.implicitWidth, leaving.visible ? leaving.implicitWidth : 0)
        implicitHeight: shown.implicitHeight
        Component.onCompleted: last = value
        onValueChanged: {
            if (crossFades) {
                leaving.text = last
                crossFade.restart()
            }
            last = value
        }

        ValueText { id: shown; objectName: "detailValue"; text: cell.value }
        ValueText { id: leaving; objectName: "leavingValue"; opacity: 1 - shown.opacity; visible: opacity > 0 }
        StandardFade { id: crossFade; objectName: "crossFade"; target: shown; property: "opacity"; from: 0; to: 1 }
    }
}
