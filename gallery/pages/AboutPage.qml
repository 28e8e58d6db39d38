import QtQuick
import Norvane.Product

// The About view of a fixture bundle: `full` (Vistrel 1.2 (7) with its icon), `noBuild` (no version
// text) or `noIcon` (an empty icon column).
Item {
    id: page

    property string variant: "full"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property string fixtures: ""
    readonly property bool settled: about.settled

    width: about.implicitWidth
    height: about.implicitHeight

    AboutView {
        id: about
        anchors.fill: parent
        bundlePath: page.fixtures + "/" + ({full: "Vistrel", noBuild: "NoBuild", noIcon: "NoIcon"})[page.variant] + ".app"
    }
}
