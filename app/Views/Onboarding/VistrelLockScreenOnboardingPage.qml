import QtQuick
import QtQuick.Layouts

// The Lock Screen page: the Lock Screen in miniature, then its title.
Item {
    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 22

        VistrelLockScreenMock {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 357
            Layout.preferredHeight: 238
        }
        Column {
            Layout.fillWidth: true
            spacing: 12

            OnboardingTitle {
                text: qsTr("System wallpaper support")
            }
            OnboardingSubtitle {
                text: qsTr("Vistrel keeps the system wallpaper stores up to date with your vistrels, just like native wallpapers.")
            }
        }
    }
}
