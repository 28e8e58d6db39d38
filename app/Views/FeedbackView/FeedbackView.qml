import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.Views

// The feedback page in the application's colours: blue and teal in the light scheme; pink, salmon,
// yellow and teal in the dark one. Until the product's board arrives, a stand-in "Feedback" page shows
// the accents it will be given, above the 54 px kept free for the player bar.
Item {
    id: page

    property var route
    property var router

    readonly property string navigationTitle: "Feedback"
    readonly property var colors: VistrelColors.feedbackAccents(Core.Palette.isDark)
    readonly property real bottomInset: 54

    Rectangle {
        anchors.fill: parent
        color: Core.Palette.isDark ? "#1e1e1e" : "#ececec"
    }

    ColumnLayout {
        objectName: "feedbackBoard"
        anchors { fill: parent; margins: 32; bottomMargin: 32 + page.bottomInset }
        spacing: 16

        Label {
            text: "Feedback"
            font.pixelSize: 28
            font.weight: Font.Bold
            color: Core.Palette.label
        }
        Row {
            objectName: "feedbackAccents"
            spacing: 10
            Repeater {
                model: page.colors
                Rectangle {
                    required property color modelData
                    objectName: "accent"
                    width: 56
                    height: 56
                    radius: 28
                    color: modelData
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
