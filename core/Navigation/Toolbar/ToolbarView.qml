import QtQuick
import Norvane.Core

// A window's titlebar band: the toolbar's leading and trailing content over a translucent bar with a
// hairline and a soft shadow below it.
Item {
    id: view

    required property QtObject toolbar
    // What the bar's material blurs: the content under the band, if given.
    property Item backdrop: null
    // What toolbar buttons blend their fill with.
    readonly property Item toolbarBackdrop: background
    readonly property real leadingInset: toolbar.leading === undefined || toolbar.leading === null ? 0 : toolbar.leading

    implicitHeight: 52

    Item {
        id: bar
        x: view.leadingInset
        width: view.width - view.leadingInset
        height: view.height

        Item {
            id: background
            objectName: "background"
            anchors.fill: parent
            opacity: view.toolbar.isHidden ? 0 : 1
            Behavior on opacity {
                NumberAnimation {
                    duration: Animations.standardDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }

            // The shadow shows only in the 3 px band outside the bar.
            Rectangle {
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
            }
            Rectangle {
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
            Loader {
                objectName: "leadingContent"
                sourceComponent: view.toolbar.leadingContent
                onLoaded: Object.assign(item, view.toolbar.leadingProperties)
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            Loader {
                objectName: "trailingContent"
                sourceComponent: view.toolbar.trailingContent
                onLoaded: Object.assign(item, view.toolbar.trailingProperties)
            }
        }
    }
}
