import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core

// A window's titlebar band: the toolbar's leading and trailing content over a translucent bar with a
// hairline and a soft shadow below it.
Item {
    id: view

    required property QtObject toolbar
    // What the bar's material blurs: the content under the band, if given.
    property Item backdrop: null
    // A titlebar with no bar of its own: the material fades out from the top edge down and leaves no
    // hairline or shadow, so what lies behind the page shows through it.
    property bool softEdge: false
    // The page under the band, which may ask for the later toolbar look: `toolbarBackgroundHidden` hides
    // the bar's background, `softTopScrollEdge` fades the page's top edge into the window's background.
    property var page: null
    readonly property bool backgroundHidden: toolbar.isHidden
                                             || (!!page && page.toolbarBackgroundHidden === true)
    readonly property bool softScrollEdge: !!page && page.softTopScrollEdge === true
    // What the soft top edge fades into: the window's background.
    property color windowColor: palette.window
    // What toolbar buttons blend their fill with.
    readonly property Item toolbarBackdrop: background
    readonly property real leadingInset: toolbar.leading === undefined || toolbar.leading === null ? 0 : toolbar.leading

    implicitHeight: 52

    Rectangle {
        objectName: "softScrollEdge"
        visible: view.softScrollEdge
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(view.windowColor.r, view.windowColor.g, view.windowColor.b, 0.85) }
            GradientStop { position: 1; color: Qt.rgba(view.windowColor.r, view.windowColor.g, view.windowColor.b, 0) }
        }
    }

    Item {
        id: bar
        x: view.leadingInset
        width: view.width - view.leadingInset
        height: view.height

        Item {
            id: background
            objectName: "background"
            anchors.fill: parent
            opacity: view.backgroundHidden ? 0 : 1
            Behavior on opacity {
                NumberAnimation {
                    duration: Animations.standardDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }

            // The shadow shows only in the 3 px band outside the bar.
            Rectangle {
                visible: !view.softEdge
                anchors.top: parent.bottom
                width: parent.width
                height: 3
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.2) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            VisualEffectView {
                anchors.fill: parent
                material: 3
                blendingMode: 1
                materialState: 1
                emphasized: false
                backdrop: view.backdrop
                layer.enabled: view.softEdge
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: background.width
                        height: background.height
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }
            }
            Rectangle {
                visible: !view.softEdge
                anchors.bottom: parent.bottom
                width: parent.width
                height: 0.5
                color: Qt.rgba(1, 1, 1, 0.1)
            }
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            ContentSlot {
                objectName: "leadingContent"
                toolbar: view.toolbar
                leading: true
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            ContentSlot {
                objectName: "trailingContent"
                toolbar: view.toolbar
                leading: false
            }
        }
    }

    // A content fades in as it comes and out as it goes, staying loaded until it has faded; one content
    // taking another's place is not animated.
    component ContentSlot: Loader {
        id: slot

        required property QtObject toolbar
        required property bool leading
        readonly property Component content: leading ? toolbar.leadingContent : toolbar.trailingContent
        property Component shown: null

        sourceComponent: shown
        opacity: content ? 1 : 0
        Component.onCompleted: shown = content
        onContentChanged: if (content) shown = content
        onOpacityChanged: if (opacity === 0 && !content) shown = null
        onLoaded: Object.assign(item, leading ? toolbar.leadingProperties : toolbar.trailingProperties)

        // What is set before the bar is on screen shows as it first draws.
        Behavior on opacity {
            enabled: slot.Window.window !== null && slot.Window.window.visible
            NumberAnimation {
                duration: Animations.standardDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Animations.easeInOutBezier
            }
        }
    }
}
