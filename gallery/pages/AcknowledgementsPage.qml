import QtQuick
import Norvane.Product

// The acknowledgements window's view: `sample` (headings, a table, struck text, a task list and licence
// texts) or `unreadable` (a file that is not UTF-8: the empty box).
Item {
    id: page

    property string variant: "sample"
    property var artwork: ({})
    property var eventLog: null
    property real scrollY: 0
    property real heroPage: 0
    property string fixtures: ""
    readonly property bool settled: acknowledgements.settled && acknowledgements.url.toString() !== ""

    width: acknowledgements.implicitWidth
    height: acknowledgements.implicitHeight

    AcknowledgementsView {
        id: acknowledgements
        anchors.fill: parent
        url: Qt.resolvedUrl("file://" + page.fixtures + "/acknowledgements-" + page.variant + ".md")
    }
}
