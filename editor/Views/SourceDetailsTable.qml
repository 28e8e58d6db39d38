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

    Repeater {
        model: details.rows
        RowLayout {
            id: row
            required property var modelData
            objectName: "detailRow:" + modelData.icon
            Layout.fillWidth: true
            Repeater {
                model: [row.modelData.source, row.modelData.target]
                Row {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12
                        name: row.modelData.icon
                        color: "#0A84FF"
                        pointSize: 11
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: palette.windowText
                        Behavior on text { enabled: false }
                    }
                }
            }
        }
    }
}
