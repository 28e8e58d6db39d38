import QtQuick
import Norvane.Core as Core
import Vistrel.UI

// A display-mode popover made of popover rows: a 280 wide panel at (20, 20) with the first section
// "Display Mode" (a checked and an unchecked icon row) and a second section "Displays" (a row with the
// smaller icon and one without an icon). With --hover, the row under the pointer is highlighted.
Rectangle {
    id: page

    property string variant: "rest"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0

    width: 320
    height: 300
    color: Core.Palette.isDark ? "#1e1e1e" : "#dcdcdc"

    Rectangle {
        objectName: "panel"
        x: 20
        y: 20
        width: 280
        height: rows.implicitHeight + 8
        radius: 10
        color: Core.Palette.isDark ? "#2c2c2e" : "#f6f6f6"

        Column {
            id: rows
            width: parent.width

            PopoverSection {
                objectName: "displayMode"
                title: "Display Mode"
                isFirst: true

                PopoverRowButtonStyle {
                    id: fill
                    objectName: "fillRow"
                    onClicked: if (page.eventLog) page.eventLog.report("clicked Fill")
                    contentItem: PopoverRow {
                        label: "Fill Screen"
                        checked: true
                        leadingIcon: "rectangle.fill"
                        font: fill.font
                    }
                }

                PopoverRowButtonStyle {
                    id: fit
                    objectName: "fitRow"
                    contentItem: PopoverRow {
                        label: "Fit to Screen"
                        leadingIcon: "rectangle.portrait.fill"
                        font: fit.font
                    }
                }
            }

            PopoverSection {
                objectName: "displays"
                title: "Displays"

                PopoverRowButtonStyle {
                    id: all
                    objectName: "allRow"
                    contentItem: PopoverRow {
                        label: "All Displays"
                        leadingIcon: "display.2"
                        smallerIcon: true
                        font: all.font
                    }
                }

                PopoverRowButtonStyle {
                    id: plain
                    objectName: "plainRow"
                    contentItem: PopoverRow {
                        label: "Built-in Display"
                        font: plain.font
                    }
                }
            }
        }
    }
}
