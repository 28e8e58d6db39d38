import QtQuick
import Norvane.Core as Core
import Norvane.Product

// A topic card in both looks over a coloured band, so that what shows through each surface can be
// compared: the thick material that the application draws above, the later glass below.
Rectangle {
    width: 600
    height: 300
    color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"

    Rectangle {
        objectName: "band"
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Core.Palette.isDark ? "#8a2f6b" : "#3b7fe0" }
            GradientStop { position: 1; color: Core.Palette.isDark ? "#1f8a84" : "#2bb5a8" }
        }
    }

    Column {
        anchors { fill: parent; margins: 20 }
        spacing: 20
        Repeater {
            model: [false, true]
            FeedbackTopicRow {
                required property bool modelData
                objectName: modelData ? "glassRow" : "materialRow"
                width: parent.width
                glass: modelData
                topic: ({ id: modelData ? "glass" : "material", title: modelData ? "Glass" : "Thick material",
                          summary: modelData ? "The later look." : "The look the application shows.",
                          status: "open", category: "feature", showsCategoryBadge: true, itemCount: 2,
                          voteCount: 5, requestCountText: "2 requests", isPending: false, canVote: true,
                          isRaised: false, isOpen: false })
            }
        }
    }
}
