import QtQuick
import Norvane.Core as Core
import Norvane.Product as Product
import Vistrel.Views

// The feedback page: the product's board in the application's colours (blue and teal in the light
// scheme; pink, salmon, yellow and teal in the dark one), with 54 px kept free for the player bar.
Item {
    id: page

    property var route
    property var router

    readonly property string navigationTitle: board.navigationTitle
    readonly property Component toolbarItems: board.toolbarItems
    readonly property var colors: VistrelColors.feedbackAccents(Core.Palette.isDark)
    readonly property real bottomInset: 54

    // The window's colour in either appearance, under the band.
    Rectangle {
        anchors.fill: parent
        color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"
    }

    Product.FeedbackView {
        id: board
        anchors.fill: parent
        productName: "Vistrel"
        colors: page.colors
        bottomInset: page.bottomInset
    }
}
