import QtQuick
import Norvane.Core as Core
import Norvane.Product

// The remote notice card over a window-sized backdrop: symbol, title, a wrapping message, the action
// and "Not Now".
Rectangle {
    id: page

    required property var notice

    width: 640
    height: 560
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    Grid {
        anchors.fill: parent
        anchors.margins: 24
        columns: 4
        spacing: 16
        Repeater {
            model: 12
            Rectangle {
                width: (page.width - 48 - 48) / 4
                height: 100
                radius: 10
                color: Qt.hsla(index / 12, 0.55, 0.55, 1)
            }
        }
    }

    NoticeView {
        notice: page.notice
    }
}
