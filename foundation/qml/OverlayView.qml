import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Foundation

// A modal card over a dimmed window. The caller's content is the default property; the close button
// only emits dismiss(), and the caller removes the overlay. The removal a close press asks for is the
// caller's to animate, with the dismissal's curve: dismissalDuration ms of dismissalEasing, while
// dismissing is true.
Item {
    id: overlay

    property alias showCloseButton: overlayModel.showCloseButton
    // The card's fill and the close button's colour; the system palette's unless the caller follows an
    // appearance of its own.
    property color materialColor: Qt.rgba(systemPalette.window.r, systemPalette.window.g, systemPalette.window.b, 0.92)
    property color foregroundColor: systemPalette.windowText
    default property alias content: contentSlot.data
    readonly property alias dismissing: overlayModel.dismissing
    readonly property int dismissalDuration: overlayModel.dismissalDuration
    readonly property int dismissalEasing: overlayModel.dismissalEasing
    signal dismiss()

    anchors.fill: parent
    onVisibleChanged: visible ? overlayModel.appear() : overlayModel.disappear()
    Component.onCompleted: if (visible) overlayModel.appear()

    OverlayViewModel {
        id: overlayModel
        objectName: "overlayModel"
        onDismiss: overlay.dismiss()
        onIsVisibleChanged: {
            if (isVisible) {
                entrance.restart();
            } else {
                entrance.stop();
                card.scale = 0.8;
                card.opacity = 0;
            }
        }
    }

    SystemPalette { id: systemPalette }

    // Dims everything; takes every click so that nothing behind it reacts, and never dismisses.
    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    // The card with 32 of padding around it, which also leaves room for the shadow. The layer
    // composites the card as one group, so it fades and scales as one.
    Item {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        width: surface.width + 64
        height: surface.height + 64
        scale: 0.8
        opacity: 0

        layer.enabled: true

        // The card's shadow, drawn analytically around its rounded rectangle: a blur of the layer would
        // generate and compile its shader on the first frame, which takes long on a software renderer.
        RectangularGlow {
            x: surface.x
            y: surface.y + 10
            width: surface.width
            height: surface.height
            glowRadius: 20
            spread: 0
            cornerRadius: 20 + glowRadius
            color: Qt.rgba(0, 0, 0, 0.15)
        }

        // Clipped to the rounded rectangle: background, content and border.
        Item {
            id: surface
            objectName: "surface"
            x: 32
            y: 32
            // As wide as the content, or the close row while it is shown; neither takes its width from
            // the card, so the card shrinks with its content.
            width: column.implicitWidth
            height: column.implicitHeight

            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: surface.width
                    height: surface.height
                    radius: 20
                }
            }

            // The thick material: the window colour, nearly opaque.
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: overlay.materialColor
            }

            Column {
                id: column
                spacing: 0

                Item {
                    id: closeRow
                    objectName: "closeRow"
                    visible: overlayModel.showCloseButton
                    width: implicitWidth
                    implicitWidth: 20 + closeButton.width + 20
                    height: 20 + closeButton.height + 8

                    Item {
                        id: closeButton
                        objectName: "closeButton"
                        x: 20
                        y: 20
                        width: 20
                        height: 20
                        opacity: closeArea.pressed ? 0.5 : 1

                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Close")
                        Accessible.onPressAction: overlayModel.close()

                        // A filled circle with a cross in the card's colour, as if cut out of it.
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: overlay.foregroundColor
                            antialiasing: true

                            Repeater {
                                model: [45, -45]
                                Rectangle {
                                    required property int modelData
                                    anchors.centerIn: parent
                                    width: parent.width * 0.52
                                    height: parent.width * 0.11
                                    radius: height / 2
                                    rotation: modelData
                                    antialiasing: true
                                    color: Qt.rgba(overlay.materialColor.r, overlay.materialColor.g,
                                                   overlay.materialColor.b, 1)
                                }
                            }
                        }

                        MouseArea {
                            id: closeArea
                            anchors.fill: parent
                            onClicked: overlayModel.close()
                        }
                    }
                }

                // The content at its own size, however large.
                Item {
                    id: contentSlot
                    objectName: "contentSlot"
                    implicitWidth: childrenRect.width
                    implicitHeight: childrenRect.height
                    width: implicitWidth
                    height: implicitHeight
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 20
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.2)
                border.width: 1
            }
        }
    }

    // Stands in for a spring of response 0.5 s and damping fraction 0.8: its settling time and its
    // overshoot of about 1.5 %.
    ParallelAnimation {
        id: entrance
        objectName: "entrance"

        NumberAnimation {
            target: card
            property: "scale"
            from: 0.8
            to: 1.0
            duration: 500
            easing.type: Easing.OutBack
            easing.overshoot: 0.65
        }
        NumberAnimation {
            target: card
            property: "opacity"
            from: 0
            to: 1
            duration: 500
            easing.type: Easing.OutBack
            easing.overshoot: 0.65
        }
    }
}
