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
                text: qsTr("Lock Screen support")
            }
            OnboardingSubtitle {
                text: qsTr("Your selected vistrel keeps playing on the Lock Screen, just like a native wallpaper.")
            }
        }
    }
}
