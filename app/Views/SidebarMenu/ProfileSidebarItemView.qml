import QtQuick
import Vistrel.App
import QtQuick.Shapes as Shapes
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI

// The sidebar's profile row: the small avatar (or the placeholder) in a ring of the points tier's
// colours, and "Profile"; hover, selection and dimming as a page row.
Item {
    id: row

    property bool selected: false
    // False leaves the avatar out; the row keeps its place.
    property bool polished: true
    property url avatar
    property var ringColors: []
    readonly property bool isHovered: hover.hovered
    signal tapped()

    implicitHeight: 36
    height: 36

    Rectangle {
        objectName: "rowFill"
        anchors.fill: parent
        radius: 8
        color: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.05)
        opacity: row.selected ? 1 : row.isHovered ? 0.5 : 0
    }

    // Dimmed as a page row's content is, in the title's colour; the avatar has layers of its own anyway.
    Item {
        id: content
        objectName: "rowContent"
        anchors { fill: parent; leftMargin: 8 }
        readonly property real dimming: Window.active ? 1 : 0.5

        Item {
            id: avatarSlot
            objectName: "avatar"
            visible: row.polished
            opacity: content.dimming
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: picture
                anchors.fill: parent
                source: row.avatar.toString() !== "" ? row.avatar : "qrc:/qt/qml/Vistrel/App/avatar-small.svg"
                sourceSize: Qt.size(44, 44)
                fillMode: Image.PreserveAspectCrop
                visible: false
            }
            Rectangle {
                id: circle
                anchors.fill: parent
                radius: 11
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: picture
                maskSource: circle
            }
            // An annulus 1.5 wide inside the edge, coloured round the centre from angle 0.
            Shapes.Shape {
                id: ring
                // Up to six stops: the richest tier's five colours and its first again.
                readonly property int last: Math.min(row.ringColors.length, 6) - 1
                objectName: "ring"
                anchors.fill: parent
                Shapes.ShapePath {
                    strokeWidth: -1
                    fillRule: Shapes.ShapePath.OddEvenFill
                    fillGradient: Shapes.ConicalGradient {
                        centerX: 11
                        centerY: 11
                        angle: 0
                        GradientStop {
                            position: ring.last > 0 ? Math.min(0, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(0, ring.last)] : "transparent"
                        }
                        GradientStop {
                            position: ring.last > 0 ? Math.min(1, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(1, ring.last)] : "transparent"
                        }
                        GradientStop {
                            position: ring.last > 0 ? Math.min(2, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(2, ring.last)] : "transparent"
                        }
                        GradientStop {
                            position: ring.last > 0 ? Math.min(3, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(3, ring.last)] : "transparent"
                        }
                        GradientStop {
                            position: ring.last > 0 ? Math.min(4, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(4, ring.last)] : "transparent"
                        }
                        GradientStop {
                            position: ring.last > 0 ? Math.min(5, ring.last) / ring.last : 0
                            color: row.ringColors.length > 0 ? row.ringColors[Math.min(5, ring.last)] : "transparent"
                        }
                    }
                    PathAngleArc { centerX: 11; centerY: 11; radiusX: 11; radiusY: 11; startAngle: 0; sweepAngle: 360 }
                    PathAngleArc { centerX: 11; centerY: 11; radiusX: 9.5; radiusY: 9.5; startAngle: 0; sweepAngle: 360 }
                }
            }
        }
        Text {
            x: 30
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Profile")
            textFormat: Text.PlainText
            font.pixelSize: 13
            readonly property color tint: row.selected ? Core.Palette.controlAccent : Core.Palette.label
            color: Qt.rgba(tint.r, tint.g, tint.b, tint.a * content.dimming)
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: row.tapped() }
}
