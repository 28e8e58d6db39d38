import QtQuick
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.App

// "Personalize Discover": the explanation, then the compact style picker at the trailing edge. A
// pending change is sent when the section goes.
MaterialGroupBox {
    id: section

    StylePreferencesModel {
        id: styles
    }

    Component.onDestruction: styles.flush()

    RowLayout {
        width: section.contentWidth
        spacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 3

            Text {
                text: qsTr("Personalize Discover")
                font.pixelSize: 13
                color: Core.Palette.label
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Pick a minimum of 3 styles that fit your taste.")
                wrapMode: Text.Wrap
                font.pixelSize: 10
                color: Core.Palette.secondaryLabel
            }
        }
        VistrelStylePickerView {
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
            Layout.maximumWidth: 340
            model: styles.stylePicker
            compact: true
        }
    }
}
