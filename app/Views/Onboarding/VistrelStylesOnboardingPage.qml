import QtQuick
import QtQuick.Layouts

// The style page: the title, the least number of styles, and the picker with its bulk action.
Item {
    required property var picker
    property int minimumSelectionCount: 3

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 20

        Column {
            Layout.fillWidth: true
            spacing: 10

            OnboardingTitle {
                text: qsTr("Pick your style")
            }
            OnboardingSubtitle {
                text: qsTr("Vistrel will curate your favorite styles in the Discover tab. Choose at least %1 styles.")
                          .arg(minimumSelectionCount)
            }
        }
        VistrelStylePickerView {
            Layout.alignment: Qt.AlignHCenter
            model: picker
            compact: false
            showsBulkSelectionAction: true
        }
    }
}
