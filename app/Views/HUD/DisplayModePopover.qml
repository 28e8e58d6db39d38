import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The display-mode panel's content: "Display Mode" with the mirrored switch, then "Displays" with the
// mirrored queue's row or one row per display, each with its options block. Opening or closing a block
// animates the height; `idealHeight` is where it is going, so the panel can grow at once and shrink
// once the animation has ended.
Item {
    id: root

    required property DisplayModePopoverModel model

    readonly property real idealHeight: implicitHeight + pendingGrowth()
    readonly property bool layoutAnimating: idealHeight !== implicitHeight

    width: 260
    implicitHeight: column.implicitHeight + 8
    height: implicitHeight

    function pendingGrowth() {
        let growth = mirroredOptions.pendingGrowth
        for (let i = 0; i < displays.count; ++i) {
            const row = displays.itemAt(i)
            if (row)
                growth += row.pendingGrowth
        }
        return growth
    }

    // An options block that opens and closes with the popover's 0.2 s ease-in-out.
    component OptionsReveal: Item {
        id: reveal
        property bool expanded: false
        default property alias block: holder.data
        readonly property real targetHeight: expanded ? holder.childrenRect.height : 0
        readonly property real pendingGrowth: targetHeight - height
        Layout.fillWidth: true
        Layout.preferredHeight: height
        height: targetHeight
        implicitHeight: height
        clip: true
        Behavior on height {
            NumberAnimation { duration: Animations.standardDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Animations.easeInOutBezier }
        }
        Item {
            id: holder
            width: reveal.width
            height: childrenRect.height
        }
    }

    // The popover material behind the window, cut to 10 px corners, with a hairline separator border.
    VisualEffectView {
        objectName: "popoverBackground"
        anchors.fill: parent
        material: 6
        blendingMode: 0
        materialState: 1
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: root.width
                height: root.height
                radius: 10
            }
        }
    }
    ShapeBackground {
        anchors.fill: parent
        radius: 10
        strokeColor: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.1)
        lineWidth: 0.5
        strokeInside: true
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        PopoverSection {
            Layout.fillWidth: true
            title: qsTr("Display Mode")
            isFirst: true
            PopoverRowButtonStyle {
                id: mirroredPlayback
                objectName: "mirroredPlaybackRow"
                onClicked: root.model.toggleDisplayMode()
                contentItem: PopoverRow {
                    label: qsTr("Mirrored Playback")
                    leadingIcon: "display.2"
                    smallerIcon: true
                    checked: root.model.isMirrored
                    font: mirroredPlayback.font
                }
            }
        }

        PopoverSection {
            Layout.fillWidth: true
            title: qsTr("Displays")

            AllDisplaysRow {
                objectName: "allDisplaysRow"
                width: parent.width
                visible: root.model.isMirrored
                status: root.model.mirroredRow.status
                isExpanded: root.model.mirroredExpanded
                onExpand: root.model.toggleMirroredExpanded()
            }
            OptionsReveal {
                id: mirroredOptions
                objectName: "mirroredOptions"
                width: parent.width
                expanded: root.model.isMirrored && root.model.mirroredExpanded
                PlaylistOptionsPanel {
                    width: parent.width
                    isShuffled: root.model.mirroredRow.isShuffled
                    options: root.model.mirroredRow.options
                    onSelectMode: index => root.model.selectMirroredOption(index)
                    onToggleShuffle: root.model.toggleMirroredShuffle()
                }
            }

            Repeater {
                id: displays
                model: root.model.isMirrored ? [] : root.model.displayIds
                delegate: ColumnLayout {
                    id: display
                    required property string modelData
                    readonly property var row: (root.model.revision, root.model.displayRow(modelData))
                    readonly property real pendingGrowth: options.pendingGrowth
                    objectName: "display:" + row.name
                    width: parent.width
                    spacing: 0

                    DisplayItemRow {
                        objectName: "displayRow:" + display.row.name
                        Layout.fillWidth: true
                        name: display.row.name || ""
                        status: display.row.status || ({})
                        isDisabled: display.row.isDisabled === true
                        isExpanded: display.row.isExpanded === true
                        toggleHelp: display.row.toggleHelp || ""
                        symbol: display.row.isBuiltIn ? "laptopcomputer" : "display"
                        statusColor: display.row.isPlaylistActive ? Core.Palette.controlAccent
                                                                  : Core.Palette.secondaryLabel
                        onToggle: root.model.toggleDisplay(display.modelData)
                        onExpand: root.model.toggleDisplayExpanded(display.modelData)
                    }
                    OptionsReveal {
                        id: options
                        objectName: "options:" + display.row.name
                        expanded: display.row.isExpanded === true
                        PlaylistOptionsPanel {
                            width: parent.width
                            isShuffled: display.row.isShuffled === true
                            options: display.row.options || []
                            onSelectMode: index => root.model.selectDisplayOption(display.modelData, index)
                            onToggleShuffle: root.model.toggleDisplayShuffle(display.modelData)
                        }
                    }
                }
            }
        }
    }
}
