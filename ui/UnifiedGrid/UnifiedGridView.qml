import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// A titled page of cards over a UnifiedGridModel: as many columns of at least 140 points as fit, the
// sort menu at the top trailing corner, the empty state once the first refresh is over and nothing is
// listed, and an animated scroll of a requested row to the middle. `delegate` is the cell; it sees
// the grid as GridView.view, whose cellTapped(index) it calls on a single click; the grid then calls
// itemTapped(index).
Item {
    id: page

    required property UnifiedGridModel gridModel
    property string title
    property Component delegate
    property string emptyStateIcon
    property string emptyStateTitle
    property string emptyStateMessage
    property string emptyStateActionTitle
    property var emptyStateAction: null
    property real bottomPadding: 0
    // What the cells reach as GridView.view.cellContext (their page's model).
    property var cellContext: null
    readonly property alias grid: grid

    signal itemTapped(int row)

    Component.onCompleted: gridModel.startInitialRefresh()

    GridView {
        id: grid
        objectName: "unifiedGrid"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        clip: true
        model: page.gridModel.showsEmptyState ? null : page.gridModel
        readonly property int columns: Math.max(1, Math.floor((width + 10) / 150))
        cellWidth: width / columns
        cellHeight: (cellWidth - 10) / 1.6 + 5 + 18 + 10
        boundsBehavior: Flickable.StopAtBounds
        PageScrollKeys.enabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onWidthChanged: page.gridModel.updateColumnCount(width)
        Component.onCompleted: page.gridModel.updateColumnCount(width)

        header: Item {
            width: grid.width
            height: titleRow.height + 20

            NavigationTitleView {
                id: titleRow
                width: parent.width
                text: page.title
            }

            ToolButton {
                objectName: "sortMenuButton"
                anchors.right: parent.right
                anchors.verticalCenter: titleRow.verticalCenter
                contentItem: SymbolImage {
                    name: "arrow.up.arrow.down"
                    pointSize: 14
                    color: Core.Palette.label
                }
                onClicked: sortMenu.popup()

                Menu {
                    id: sortMenu
                    objectName: "sortMenu"

                    Repeater {
                        model: page.gridModel.sortTitles
                        delegate: MenuItem {
                            required property string modelData
                            text: modelData
                            checkable: true
                            checked: modelData === page.gridModel.selectedSortTitle
                            onTriggered: page.gridModel.chooseSort(modelData)
                        }
                    }
                }
            }
        }

        footer: Item { width: grid.width; height: 12 + page.bottomPadding }

        delegate: page.delegate
        property var cellContext: page.cellContext

        signal cellTapped(int row)
        onCellTapped: row => page.itemTapped(row)

        Behavior on contentY {
            id: scrollAnimation
            enabled: false
            NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
        }
    }

    Connections {
        target: page.gridModel
        function onScrollRequested(row) {
            const from = grid.contentY
            grid.positionViewAtIndex(row, GridView.Center)
            const to = grid.contentY
            grid.contentY = from
            scrollAnimation.enabled = true
            grid.contentY = to
            scrollAnimation.enabled = false
        }
    }

    Column {
        visible: page.gridModel.showsEmptyState
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20

        NavigationTitleView { text: page.title }

        Item { width: 1; height: 40 }

        EmptyStateView {
            objectName: "emptyState"
            width: parent.width
            height: implicitHeight
            icon: page.emptyStateIcon
            title: page.emptyStateTitle
            message: page.emptyStateMessage
            actionTitle: page.emptyStateActionTitle
            action: page.emptyStateAction
        }
    }
}
