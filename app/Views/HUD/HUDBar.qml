import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The floating control strip along the bottom of the main window: the player controls, the player bar
// and the display menu in one 54 px row, centred at least 30 px from either end. The material look is a
// translucent rounded rectangle with a hairline border and a shadow outside it; the glass look a capsule
// that blurs only what lies behind it. Cards under the bar are never promoted.
Item {
    id: root

    // What the bar floats over, for its material and glass.
    property Item backdrop: null
    // "material" or "glass".
    property string look: "material"
    // The shell hands its router to every registered view.
    property var router: null
    // False leaves out the material look's shadow and hairline and the tabs' thumbnail masks: their
    // shaders and layers are what a first run would otherwise compile before it can draw the first frame.
    property bool polished: true

    readonly property bool glass: look === "glass"
    // Where the bar lies over the backdrop, taken again whenever the bar or the view holding it moves.
    readonly property rect backdropRect: root.backdrop
        ? (bar.x, bar.y, bar.width, bar.height, root.x, root.y, root.width, root.height,
           root.parent ? root.parent.y + root.parent.height : 0,
           bar.mapToItem(root.backdrop, 0, 0, bar.width, bar.height))
        : Qt.rect(0, 0, 0, 0)
    readonly property alias row: bar
    readonly property alias controls: controls
    readonly property alias playerBar: playerBar
    readonly property alias displayMenu: displayMenu

    implicitHeight: 54

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.fillWidth: true; Layout.minimumWidth: 30 }

        Item {
            id: bar
            objectName: "hudRow"
            Layout.fillWidth: true
            Layout.preferredWidth: content.implicitWidth + 20
            Layout.maximumWidth: content.implicitWidth + 20
            Layout.minimumWidth: controls.implicitWidth + displayMenu.implicitWidth + 20
            Layout.preferredHeight: 54
            Layout.alignment: Qt.AlignVCenter
            CardPromotion.interactionExclusion: true

            Behavior on Layout.preferredWidth {
                enabled: modeWatch.animating
                NumberAnimation { duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
            }

            // The bar's own background, which the controls' highlights blend over.
            Item {
                id: background
                objectName: "hudBackground"
                anchors.fill: parent

                Loader {
                    anchors.fill: parent
                    sourceComponent: root.glass ? glassLook : materialLook
                }
            }

            Item {
                anchors.fill: parent
                clip: true

                RowLayout {
                    id: content
                    x: 10
                    y: 10
                    width: parent.width - 20
                    height: parent.height - 20
                    spacing: 0

                    PlayerControls {
                        id: controls
                        Layout.fillHeight: true
                        glass: root.glass
                        behind: background
                    }
                    PlayerBar {
                        id: playerBar
                        objectName: "playerBar"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.maximumWidth: implicitWidth
                        polished: root.polished
                        availableWidth: root.width - 60 - 20 - controls.implicitWidth - menuGroup.implicitWidth
                    }
                    RowLayout {
                        id: menuGroup
                        spacing: 8
                        Layout.fillHeight: true
                        HUDDisplayMenu {
                            id: displayMenu
                            objectName: "displayMenuButton"
                            Layout.fillHeight: true
                            glass: root.glass
                            behind: background
                        }
                    }
                }
            }
        }

        Item { Layout.fillWidth: true; Layout.minimumWidth: 30 }
    }

    // The width animates with the 0.2 s ease-in-out only when the display mode changes.
    QtObject {
        id: modeWatch
        property bool mirrored: playerBar.tabs.isMirrored
        property bool animating: false
        onMirroredChanged: { animating = true; settle.restart() }
    }
    Timer {
        id: settle
        interval: Animations.standardDuration
        onTriggered: modeWatch.animating = false
    }

    Component {
        id: materialLook
        Item {
            OuterShadow {
                anchors.fill: parent
                visible: root.polished
                cornerRadius: 10
                color: Qt.rgba(0, 0, 0, Core.Palette.isDark ? 0.5 : 0.35)
                radius: 12
                offsetY: 4
            }
            Item {
                objectName: "material"
                anchors.fill: parent
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: Core.Palette.isDark ? Qt.rgba(0.12, 0.12, 0.12, 0.5) : Qt.rgba(0.96, 0.96, 0.96, 0.5)
                }
                VisualEffectView {
                    anchors.fill: parent
                    material: 25
                    blendingMode: 1
                    materialState: 1
                    cornerRadius: 10
                    backdrop: root.backdrop
                }
            }
            ShapeBackground {
                anchors.fill: parent
                visible: root.polished
                radius: 10
                strokeColor: Qt.rgba(1, 1, 1, 0.1)
                lineWidth: 0.5
                strokeInside: true
            }
        }
    }

    Component {
        id: glassLook
        Item {
            objectName: "glass"
            readonly property color tint: Core.Palette.isDark ? Qt.rgba(0.1, 0.1, 0.1, 0.35) : Qt.rgba(1, 1, 1, 0.3)
            // A quarter of the resolution is enough for what is blurred anyway, and keeps the capture
            // cheap at every frame of a scroll behind the bar.
            ShaderEffectSource {
                id: behindBar
                anchors.fill: parent
                visible: false
                live: true
                smooth: true
                sourceItem: root.backdrop
                sourceRect: root.backdropRect
                textureSize: Qt.size(Math.ceil(width / 4), Math.ceil(height / 4))
            }
            ShaderEffect {
                anchors.fill: parent
                visible: root.backdrop !== null
                property variant source: behindBar
                property size itemSize: Qt.size(width, height)
                property size texel: Qt.size(1 / Math.max(1, behindBar.textureSize.width),
                                             1 / Math.max(1, behindBar.textureSize.height))
                property color tint: parent.tint
                fragmentShader: "qrc:/qt/qml/Vistrel/Views/HUD/shaders/glassBackdrop.frag.qsb"
            }
            Rectangle {
                anchors.fill: parent
                visible: root.backdrop === null
                radius: height / 2
                color: parent.tint
            }
            ShapeBackground {
                anchors.fill: parent
                radius: height / 2
                strokeColor: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.22 : 0.5)
                lineWidth: 1
                strokeInside: true
            }
        }
    }
}
