import QtQuick
import QtQuick.Layouts

// The first page: the application icon over its glow, then the welcome.
Item {
    id: page

    property url appIcon

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 26

        VistrelOnboardingWindowIconMock {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 390
            Layout.preferredHeight: 195
            appIcon: page.appIcon
        }
        Column {
            Layout.fillWidth: true
            spacing: 14

            OnboardingTitle {
                text: qsTr("Welcome to Vistrel")
            }
            OnboardingSubtitle {
                maximumWidth: 390
                font.pixelSize: 16
                text: qsTr("Bring your computer to life with beautiful animated wallpapers for your desktop.")
            }
        }
    }
}
