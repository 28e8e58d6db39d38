import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core
import Norvane.Foundation
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core
import Vistrel.UI as UI

// The main window's content, from the back: the aurora, the sidebar beside the router's page stack, the
// player bar floating over the bottom of the page, then the overlays: the publish form, the status
// toast, the remote notice, the onboarding, and the shield that keeps promoted cards still under them.
Item {
    id: root
    // Clipping to the window changes nothing seen, but the page and the player bar clip their own content:
    // with everything clipped each material needs one scissored pipeline instead of a clipped and an
    // unclipped one, and a first run's renderer compiles two fewer shader variants before its first frame.
    clip: true

    required property var router
    required property var menuManager
    required property var windowController
    required property var noticeManager
    required property var navigation
    // The services' status overlay, shown by its registered view.
    property var statusOverlay: null
    // The publish form's model while a vistrel is put up for publication (null otherwise).
    property var publishSheet: null

    readonly property real sidebarWidth: navigation.sidebarWidth
    // What the first frame does not show (menu items, overlays with nothing to show yet, the onboarding
    // that fades in from nothing) is made once that frame is on the screen.
    readonly property bool windowDrawn: windowController.window.drawn

    function dispatch(action) {
        if (action === "refresh")
            content.refresh()
        else
            menuManager.trigger(action)
    }

    RegisteredView {
        id: aurora
        objectName: "aurora"
        name: "AuroraBackground"
        placeholderShown: false
        anchors.fill: parent
        properties: ({ leadingInset: root.navigation.auroraLeadingInset, intensity: 1.0, widthFactor: 2.9,
                       heightFactor: 1.0, verticalOffset: -0.44, feather: 0.5 })
    }
    // The glow follows the sidebar as it opens and closes.
    Binding {
        target: aurora.item
        property: "leadingInset"
        value: root.navigation.auroraLeadingInset
        when: aurora.item !== null
    }

    AppMenuBar {
        id: menuBar
        objectName: "menuBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        model: root.menuManager.menus
        canRefresh: content.canRefresh
        itemsMade: root.windowDrawn
        onTriggered: (action) => root.dispatch(action)
    }

    Repeater {
        model: root.menuManager.shortcuts
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.sequence
                enabled: modelData.action !== "refresh" || content.canRefresh
                onActivated: root.dispatch(modelData.action)
            }
        }
    }

    SplitView {
        id: split
        anchors { left: parent.left; right: parent.right; top: menuBar.bottom; bottom: parent.bottom }
        orientation: Qt.Horizontal

        // Fixed at the sidebar's width, which no drag of the handle changes; the sidebar slides out past
        // the leading edge as the column closes.
        Item {
            id: sidebarColumn
            objectName: "sidebarColumn"
            // Its width as it opens and closes.
            property real shownWidth: root.navigation.showSidebar ? root.sidebarWidth : 0
            Behavior on shownWidth { StandardEaseInOut {} }
            visible: shownWidth > 0
            clip: true
            SplitView.preferredWidth: shownWidth
            SplitView.minimumWidth: shownWidth
            SplitView.maximumWidth: shownWidth

            RegisteredView {
                id: sidebar
                objectName: "sidebar"
                name: "SidebarMenu"
                // The sidebar column's own tone, with the appearance as its labels are.
                readonly property color tone: Core.Palette.isDark ? "#282828" : "#f7f7f7"
                placeholderColor: tone
                width: root.sidebarWidth
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }

                Binding {
                    target: sidebar.item
                    property: "polished"
                    value: root.windowDrawn
                    when: sidebar.registered && sidebar.status === Loader.Ready
                }

                // Under whatever view fills the column.
                Rectangle {
                    objectName: "sidebarBackground"
                    anchors.fill: parent
                    z: -1
                    color: sidebar.tone
                }
            }
        }

        ContentView {
            id: content
            objectName: "content"
            router: root.router
            windowController: root.windowController
            toolbar: root.windowController.toolbar
            blursPage: root.windowDrawn
            SplitView.fillWidth: true
            onSidebarToggled: root.navigation.showSidebar = !root.navigation.showSidebar
        }
    }

    // The player bar, kept clear of the sidebar and of the inspector; it leaves on the editor.
    RowLayout {
        id: playerBarRow
        objectName: "playerBarRow"
        spacing: 0
        height: 54
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.bottomMargin: root.navigation.playerBarBottomInset
        opacity: root.navigation.playerBarOpacity
        Behavior on anchors.bottomMargin { StandardEaseInOut {} }
        Behavior on opacity { StandardEaseInOut {} }

        Item {
            objectName: "playerBarLeadingSpacer"
            Layout.preferredWidth: root.navigation.playerBarLeadingSpacer
            Layout.fillHeight: true
            Behavior on Layout.preferredWidth { StandardEaseInOut {} }
        }
        RegisteredView {
            id: playerBar
            objectName: "playerBar"
            name: "HUDBar"
            properties: ({ router: root.router })
            placeholderColor: Qt.rgba(0.18, 0.2, 0.26, 0.92)
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Blurring the page behind the bar takes layers and shaders a first run must compile before
            // it can draw at all: the first frame shows the bar's tint over the page, the next its material.
            Binding {
                target: playerBar.item
                property: "backdrop"
                value: root.windowDrawn ? split : null
                when: playerBar.registered && playerBar.status === Loader.Ready
            }
            Binding {
                target: playerBar.item
                property: "polished"
                value: root.windowDrawn
                when: playerBar.registered && playerBar.status === Loader.Ready
            }
        }
        Item {
            id: trailingSpacer
            Layout.preferredWidth: inspectorSpring.value
            Layout.fillHeight: true
            DampedSpring {
                id: inspectorSpring
                response: 0.4
                dampingFraction: 0.8
                target: root.router.inspectorWidth
                Component.onCompleted: value = target
            }
        }
    }

    // The publish form scales in from 0.98 with a fade and leaves the same way; each vistrel gets a fresh
    // form, and a closed one stays, taking no input, until it has faded out.
    Item {
        id: publishForm
        objectName: "publishForm"
        anchors.fill: parent
        readonly property var sheetModel: root.publishSheet !== null ? root.publishSheet.viewModel : null
        // The model of the form on the screen.
        property var shownModel: null
        enabled: sheetModel !== null
        scale: 0.98 + 0.02 * publishPresence.value
        opacity: publishPresence.value
        Component.onCompleted: shownModel = sheetModel
        onSheetModelChanged: if (sheetModel !== null) shownModel = sheetModel

        PresenceSpring {
            id: publishPresence
            response: 0.35
            dampingFraction: 0.85
            presented: publishForm.sheetModel !== null
            onShownChanged: if (!shown) publishForm.shownModel = null
        }
        Repeater {
            model: publishForm.shownModel !== null ? [publishForm.shownModel] : []
            RegisteredView {
                required property var modelData
                anchors.fill: parent
                name: "PublishVistrelView"
                placeholderShown: false
                properties: ({ viewModel: modelData })
            }
        }
    }

    RegisteredView {
        objectName: "statusToast"
        name: "StatusOverlayView"
        placeholderShown: false
        ready: root.windowDrawn
        anchors.fill: parent
        properties: ({ viewModel: root.statusOverlay })
    }

    RegisteredView {
        objectName: "noticeOverlay"
        name: "NoticeOverlay"
        placeholderShown: false
        ready: root.windowDrawn
        anchors.fill: parent
    }

    // The onboarding comes in on its spring once the first frame is on the screen, and leaves on it; the
    // overlay has no close button, and its dismissal ends the onboarding as the flow's last button does.
    PresenceSpring {
        id: onboardingPresence
        response: 0.5
        dampingFraction: 0.8
        presented: root.navigation.showOnboarding && root.windowDrawn
    }
    Loader {
        objectName: "onboardingOverlay"
        anchors.fill: parent
        active: onboardingPresence.shown
        enabled: onboardingPresence.presented
        opacity: onboardingPresence.value
        sourceComponent: OverlayView {
            showCloseButton: false
            onDismiss: root.navigation.completeOnboarding()

            RegisteredView {
                name: "VistrelOnboardingFlow"
                placeholderShown: false
                properties: ({ completion: () => root.navigation.completeOnboarding() })
            }
        }
    }

    // Keeps promoted cards underneath from reacting to the pointer; never takes a click itself.
    Item {
        objectName: "interactionShield"
        anchors.fill: parent
        visible: root.navigation.modalOverlayPresent
        enabled: false
        UI.CardPromotion.interactionExclusion: true
    }

    AlertHost {}
}
