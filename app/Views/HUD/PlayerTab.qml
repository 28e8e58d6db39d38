import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Norvane.Core as Core
import Vistrel.Views

// One display's tab: the thumbnail of what it plays, its name, and the playlist's name or the item's
// title. It claims at most 200 px and what it is offered; beyond that the content is cut, never
// shortened with an ellipsis.
Item {
    id: root

    required property string playerId
    required property string displayName
    required property string subtitle
    required property url thumbnailUrl
    required property string matchedGeometryId
    property real offeredWidth: Infinity
    // False draws the thumbnail's corners without its mask layer and leaves out its hairline, so the
    // first frame needs neither.
    property bool polished: true

    implicitWidth: sizer.implicitWidth + 6
    implicitHeight: 34
    clip: true

    IdealOrSmallerWidth {
        id: sizer
        maxWidth: 200
        offeredWidth: root.offeredWidth - 6
        height: root.height

        RowLayout {
            spacing: 8

            Item {
                id: thumbnail
                objectName: "thumbnail"
                Layout.preferredWidth: 54.4
                Layout.preferredHeight: 34
                Layout.alignment: Qt.AlignVCenter

                Item {
                    id: picture
                    anchors.fill: parent
                    layer.enabled: root.polished
                    layer.effect: OpacityMask {
                        maskSource: Rectangle { width: thumbnail.width; height: thumbnail.height; radius: 6 }
                    }
                    Rectangle {
                        objectName: "placeholder"
                        anchors.fill: parent
                        radius: picture.layer.enabled ? 0 : 6
                        color: Qt.rgba(142 / 255, 142 / 255, 147 / 255, 0.8)
                        visible: image.status !== Image.Ready
                    }
                    Image {
                        id: image
                        objectName: "thumbnailImage"
                        anchors.fill: parent
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize: Qt.size(110, 68)
                        source: root.thumbnailUrl
                        opacity: status === Image.Ready ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation { duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
                        }
                    }
                }
                ShapeBackground {
                    anchors.fill: parent
                    visible: root.polished
                    radius: 6
                    strokeColor: "white"
                    lineWidth: 0.5
                    strokeInside: true
                    opacity: 0.12
                }
            }

            Column {
                Layout.alignment: Qt.AlignVCenter
                Layout.rightMargin: 4
                spacing: 2
                Text {
                    objectName: "displayName"
                    text: root.displayName
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Core.Palette.isDark ? "white" : "black"
                    FadeOnChange on text {}
                }
                Text {
                    objectName: "subtitle"
                    text: root.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.letterSpacing: -0.15
                    color: Core.Palette.midLabel
                    FadeOnChange on text {}
                }
            }
        }
    }

    // A label's new text cross-fades in.
    component FadeOnChange: Behavior {
        id: fade
        SequentialAnimation {
            NumberAnimation {
                target: fade.targetProperty.object; property: "opacity"; to: 0
                duration: Animations.standardDuration / 2
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
            PropertyAction {}
            NumberAnimation {
                target: fade.targetProperty.object; property: "opacity"; to: 1
                duration: Animations.standardDuration / 2
                easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier
            }
        }
    }
}
