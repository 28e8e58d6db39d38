import QtQuick
import Norvane.Core as Core

// The board's card surface. The application shows the thick material (the window colour at 0.92) in a
// rounded rectangle with a 1-px border of the secondary colour at 0.15 inside it. `glass` gives the
// later look instead: a clear pane that lets what lies behind show through, lit along its rim and
// across its top, with nothing else added.
Item {
    property real cornerRadius: 16
    property bool glass: false

    Rectangle {
        objectName: "thickMaterial"
        anchors.fill: parent
        visible: !parent.glass
        radius: parent.cornerRadius
        antialiasing: true
        color: Core.Palette.isDark ? Qt.rgba(0.196, 0.196, 0.196, 0.92) : Qt.rgba(0.925, 0.925, 0.925, 0.92)
        border.width: 1
        border.color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                              Core.Palette.secondaryLabel.b, 0.15)
    }
    Rectangle {
        objectName: "glassPane"
        anchors.fill: parent
        visible: parent.glass
        radius: parent.cornerRadius
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.16 : 0.42) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.07 : 0.24) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.05 : 0.18) }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, Core.Palette.isDark ? 0.28 : 0.7)
    }
}
