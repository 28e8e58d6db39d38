import QtQuick
import Norvane.Core
import Norvane.Product

// The onboarding container: its pages side by side in a strip clipped to the configuration's size, the
// strip shifted to the current page with an ease-in-out slide, and the optional page dots. It draws no
// background; the window or sheet holding it does.
Item {
    id: root

    required property OnboardingViewModel model
    readonly property var configuration: model.configuration
    readonly property int slideDuration: Math.round(configuration.pageAnimationDuration * 1000)

    implicitWidth: configuration.size.width
    implicitHeight: configuration.size.height
    width: implicitWidth
    height: implicitHeight
    clip: true

    // Pages placed by index rather than by a Row, which would close up the pages that are not drawn.
    Item {
        id: strip
        objectName: "onboardingStrip"
        x: -root.model.currentPage * root.width

        Behavior on x {
            NumberAnimation {
                duration: root.slideDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Animations.easeInOutBezier
            }
        }

        Repeater {
            model: root.model
            delegate: Loader {
                id: pageLoader

                required property var model
                required property int index

                objectName: "onboardingPage" + index
                x: index * root.width
                width: root.width
                height: root.height
                // Only pages inside the clip are drawn: their effects and layers cost nothing until the
                // slide brings them in.
                visible: x + strip.x < root.width && x + width + strip.x > 0
                OnboardingPage.isCurrent: model.isCurrent
                sourceComponent: {
                    switch (model.kind) {
                    case "intro":
                        return introPage;
                    case "highlight":
                        return highlightPage;
                    case "custom":
                        return customPage;
                    default:
                        return contentPage;
                    }
                }

                Component {
                    id: introPage
                    OnboardingIntroPage {
                        page: pageLoader.model
                        container: root.model
                    }
                }
                Component {
                    id: highlightPage
                    OnboardingHighlightPage {
                        page: pageLoader.model
                        container: root.model
                    }
                }
                Component {
                    id: customPage
                    OnboardingCustomPage {
                        page: pageLoader.model
                        container: root.model
                    }
                }
                Component {
                    id: contentPage
                    OnboardingContentPage {
                        page: pageLoader.model
                        container: root.model
                    }
                }
            }
        }
    }

    Row {
        objectName: "pageIndicator"
        visible: root.configuration.showsPageIndicator && root.model.count >= 2
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.configuration.pageIndicatorBottomPadding
        spacing: 7

        Repeater {
            model: root.model.count
            delegate: Rectangle {
                required property int index
                readonly property bool isCurrent: index === root.model.currentPage

                objectName: "pageDot" + index
                anchors.verticalCenter: parent.verticalCenter
                width: isCurrent ? 16 : 6
                height: 6
                radius: 3
                color: Qt.rgba(Palette.label.r, Palette.label.g, Palette.label.b, isCurrent ? 0.75 : 0.22)

                Behavior on width {
                    NumberAnimation {
                        duration: root.slideDuration
                        easing.type: Easing.Bezier
                        easing.bezierCurve: Animations.easeInOutBezier
                    }
                }
                Behavior on color {
                    ColorAnimation {
                        duration: root.slideDuration
                        easing.type: Easing.Bezier
                        easing.bezierCurve: Animations.easeInOutBezier
                    }
                }
            }
        }
    }
}
