import QtQuick
import QtQuick.Layouts

// The community page: the browser window in miniature, then its title.
Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 20

        // The 400 × 255 window scaled to 0.8 in a 320 × 204 frame, moved up by 12.
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 320
            Layout.preferredHeight: 204

            VistrelOnboardingBrowserMock {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -12
                width: 400
                height: 255
                scale: 0.8
                selectedCardIndex: 1
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 12

            OnboardingTitle {
                text: qsTr("Browse the Community")
            }
            OnboardingSubtitle {
                text: qsTr("Find your favorite vistrels via curated collections, or make your own.")
            }
        }
    }
}
