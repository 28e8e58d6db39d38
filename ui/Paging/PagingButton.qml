import QtQuick
import Vistrel.UI

// A thin chevron that pages one step back or forward (the owner's `onClicked`); the plate is 1 pt
// narrower on the side the chevron points to, so the label is 21 × 44.
PagingButtonStyle {
    id: button

    enum Direction { Left, Right }

    property int direction: PagingButton.Left

    topPadding: 10
    bottomPadding: 10
    leftPadding: direction === PagingButton.Left ? 5 : 6
    rightPadding: direction === PagingButton.Right ? 5 : 6

    contentItem: Item {
        implicitWidth: 10
        implicitHeight: 24

        SymbolImage {
            objectName: "chevron"
            anchors.fill: parent
            name: button.direction === PagingButton.Left ? "chevron.left" : "chevron.right"
            pointSize: 18
            color: button.foreground
        }
    }
}
