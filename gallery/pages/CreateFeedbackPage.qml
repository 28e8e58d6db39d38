import QtQuick
import Norvane.Core as Core
import Norvane.Product

// The create sheet on its card, as the board's overlay shows it.
Rectangle {
    width: 560
    height: 700
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    GlassFallback {
        anchors.centerIn: parent
        width: 480
        height: 620
        cornerRadius: 16
        CreateFeedbackView {
            anchors.fill: parent
        }
    }
}
