import QtQuick
import QtQuick.Layouts

// A page's primary button: its title and state from the page, at most the configuration's action width,
// centred; it moves on to the next page or, on the last, completes.
PrimaryButton {
    id: button

    required property var page
    required property var container

    objectName: "onboardingPrimaryButton"
    Layout.fillWidth: true
    Layout.maximumWidth: container.configuration.actionMaxWidth
    Layout.alignment: Qt.AlignHCenter
    text: page.buttonTitle
    enabled: page.buttonEnabled
    onClicked: container.advance(page.isLast)
}
