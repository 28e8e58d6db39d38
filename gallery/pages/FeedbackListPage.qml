import QtQuick
import Norvane.Core as Core
import Norvane.Product

// The topic list over the gallery's board: active topics, the filter, refresh and add.
Rectangle {
    width: 600
    height: 560
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    FeedbackListView {
        anchors.fill: parent
    }
}
