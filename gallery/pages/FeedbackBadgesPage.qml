import QtQuick
import Norvane.Core as Core
import Norvane.Product

// Every status badge, then every category badge, on the window's background.
Rectangle {
    width: 420
    height: 120
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    Column {
        anchors.centerIn: parent
        spacing: 16
        Row {
            objectName: "statusBadges"
            spacing: 10
            Repeater {
                model: ["pending", "open", "completed", "rejected"]
                FeedbackStatusBadge { required property string modelData; status: modelData }
            }
        }
        Row {
            objectName: "categoryBadges"
            spacing: 10
            Repeater {
                model: ["bug", "feature", "spam"]
                FeedbackCategoryBadge { required property string modelData; category: modelData }
            }
        }
    }
}
