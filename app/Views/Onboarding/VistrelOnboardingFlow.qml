import QtQuick
import Norvane.Product

// The onboarding overlay's content: the flow model's pages in the onboarding container, at its size.
// `completion` runs when the last page's button is pressed.
Item {
    id: root

    required property var flowModel
    property var completion: null

    implicitWidth: flow.implicitWidth
    implicitHeight: flow.implicitHeight

    Component.onCompleted: {
        flowModel.welcomePage = welcomePage
        flowModel.stylesPage = stylesPage
        flowModel.communityPage = communityPage
        flowModel.lockScreenPage = lockScreenPage
    }

    OnboardingView {
        id: flow
        objectName: "onboardingFlow"
        model: OnboardingViewModel {
            appName: "Vistrel"
            appIcon: root.flowModel.appIcon
            completeButtonTitle: root.flowModel.completeButtonTitle
            configuration: root.flowModel.configuration
            steps: root.flowModel.steps
            onCompleted: if (root.completion) root.completion()
        }
    }

    Component {
        id: welcomePage
        VistrelWelcomeOnboardingPage {
            appIcon: root.flowModel.appIcon
        }
    }
    Component {
        id: stylesPage
        VistrelStylesOnboardingPage {
            picker: root.flowModel.stylePicker
            minimumSelectionCount: root.flowModel.minimumSelectionCount
        }
    }
    Component {
        id: communityPage
        VistrelBrowserOnboardingPage {}
    }
    Component {
        id: lockScreenPage
        VistrelLockScreenOnboardingPage {}
    }
}
