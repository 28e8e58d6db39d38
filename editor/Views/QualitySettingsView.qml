import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Editor
import Vistrel.UI

// The quality slider, the source's size beside the estimate, and how to make the file smaller.
ColumnLayout {
    id: root

    required property QtObject vistrelEditor

    spacing: 10

    QualitySettingsModel {
        id: settings
        editor: root.vistrelEditor
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text { text: qsTr("Quality"); font.pixelSize: 12; font.weight: Font.Medium; color: palette.placeholderText }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "qualityValue"
                text: settings.qualityText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: palette.windowText
            }
        }
        Slider {
            objectName: "qualitySlider"
            Layout.fillWidth: true
            from: settings.minimumQuality
            to: settings.maximumQuality
            stepSize: settings.qualityStep
            snapMode: Slider.SnapAlways
            value: settings.quality
            palette.highlight: "#0A84FF"
            onMoved: settings.setQuality(value)
        }
    }

    ColumnLayout {
        objectName: "sizes"
        visible: settings.showsSizes
        Layout.fillWidth: true
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Text { text: qsTr("Current Size"); font.pixelSize: 12; font.weight: Font.Medium; color: palette.placeholderText }
            Item { Layout.fillWidth: true }
            Text {
                text: settings.currentSizeText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: palette.windowText
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text { text: qsTr("Estimated Size"); font.pixelSize: 12; font.weight: Font.Medium; color: palette.placeholderText }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "estimate"
                text: settings.estimatedSizeText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: settings.isOverLimit ? "#FF3B30" : palette.windowText
            }
            SymbolImage {
                objectName: "overLimitMark"
                visible: settings.isOverLimit
                name: "exclamationmark.triangle.fill"
                color: "#FF3B30"
                pointSize: 8
                width: 9; height: 9
            }
        }
    }

    Text {
        objectName: "hint"
        Layout.fillWidth: true
        text: settings.hintText
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        font.pixelSize: TextStyles.caption
        color: Core.Palette.tertiaryLabel
    }
}
