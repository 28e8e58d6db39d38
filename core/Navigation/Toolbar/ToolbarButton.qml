import QtQuick

// The borderless toolbar button: its content over a rounded fill that shows while the pointer is on it.
Item {
    id: button

    default property alias content: contentRow.data
    property bool dark: palette.window.hslLightness < 0.5
    readonly property color foreground: palette.windowText
    readonly property bool hovered: hover.hovered
    // The fill's opacity by state and colour scheme.
    readonly property real fillOpacity: hovered ? (dark ? 0.08 : 0.4) : 0

    signal clicked

    implicitWidth: contentRow.implicitWidth + 20
    implicitHeight: 28

    Rectangle {
        id: fill
        objectName: "fill"
        anchors.fill: parent
        radius: 6
        color: button.dark ? "#464646" : "#dcdcdc"
        opacity: button.fillOpacity
    }

    Row {
        id: contentRow
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -0.5
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: button.clicked()
    }
}
