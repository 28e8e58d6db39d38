import QtQuick
import Norvane.Core
import Norvane.Core as Core

// The back chevron and the sliding title of a navigation item, for the leading side of a toolbar.
Item {
    id: view

    property QtObject item: Navigation.navigationItem
    readonly property bool showsBack: item !== null && item.hasBackAction

    implicitWidth: row.implicitWidth
    implicitHeight: 28

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        ToolbarButton {
            id: backButton
            objectName: "backButton"
            visible: opacity > 0
            opacity: view.showsBack ? 1 : 0
            width: view.showsBack || opacity > 0 ? implicitWidth : 0
            onClicked: view.item.back()
            Behavior on opacity {
                NumberAnimation {
                    duration: Animations.standardDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }

            // chevron.left
            Item {
                implicitWidth: 12
                implicitHeight: 16
                Repeater {
                    model: [-45, 45]
                    Rectangle {
                        required property int modelData
                        x: 3
                        y: 7
                        width: 8
                        height: 2
                        radius: 1
                        color: backButton.foreground
                        rotation: modelData
                        transformOrigin: Item.Left
                    }
                }
            }
        }

        // The title area, pulled 8 px towards the chevron and clipping the sliding titles.
        Item {
            width: titleArea.width - 8
            height: 28

            Item {
                id: titleArea
                x: -8
                width: titleMetrics.width + 32
                height: parent.height
                clip: true

                TextMetrics {
                    id: titleMetrics
                    font: titleFont.font
                    text: view.item && view.item.hasLabel ? view.item.label.title : ""
                }
                Text {
                    id: titleFont
                    visible: false
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Component {
        id: titleComponent
        Text {
            id: title
            property bool leaving: false
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font: titleFont.font
            color: Core.Palette.label
            opacity: 0
            property real shown: view.item && view.item.isHidden ? 0 : 1
            Behavior on shown {
                NumberAnimation {
                    duration: Animations.standardDuration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Animations.easeInOutBezier
                }
            }
        }
    }

    property Item currentTitle: null
    property string currentKey: ""

    // A new key brings a new title in from the item's direction while the old one leaves the other way.
    function showLabel() {
        const label = item && item.hasLabel ? item.label : null
        const key = label && label.hasTitle ? label.key : ""
        if (key === currentKey)
            return
        currentKey = key
        const fromTrailing = item !== null && item.entersFromTrailing
        const shift = titleArea.width
        if (currentTitle) {
            const old = currentTitle
            old.leaving = true
            leave.createObject(old, { target: old, to: old.x + (fromTrailing ? -shift : shift) }).start()
        }
        currentTitle = null
        if (key === "")
            return
        const title = titleComponent.createObject(titleArea, { text: label.title, x: 16 + (fromTrailing ? shift : -shift) })
        enter.createObject(title, { target: title }).start()
        currentTitle = title
    }

    Connections {
        target: view.item
        function onLabelChanged() { view.showLabel() }
    }
    onItemChanged: showLabel()
    Component.onCompleted: showLabel()

    Component {
        id: enter
        ParallelAnimation {
            id: entering
            property Item target
            NumberAnimation {
                target: entering.target; property: "x"; to: 16
                duration: Animations.standardDuration
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
            NumberAnimation {
                target: entering.target; property: "opacity"; to: entering.target ? entering.target.shown : 1
                duration: Animations.standardDuration
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
            onFinished: entering.target.opacity = Qt.binding(() => entering.target.shown)
        }
    }
    Component {
        id: leave
        ParallelAnimation {
            id: leaving
            property Item target
            property real to
            NumberAnimation {
                target: leaving.target; property: "x"; to: leaving.to
                duration: Animations.standardDuration
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
            NumberAnimation {
                target: leaving.target; property: "opacity"; to: 0
                duration: Animations.briefDuration
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
            onFinished: leaving.target.destroy()
        }
    }
}
