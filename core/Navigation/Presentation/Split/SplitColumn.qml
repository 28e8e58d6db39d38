import QtQuick
import QtQuick.Controls

// One column of a split view: at least 200 px wide, and at most 200 px when it was made first.
Item {
    id: column

    property bool fixedWidth: false
    readonly property Item container: holder

    SplitView.minimumWidth: 200
    SplitView.preferredWidth: 200
    SplitView.maximumWidth: fixedWidth ? 200 : Infinity
    clip: true

    Item {
        id: holder
        anchors.fill: parent
    }
}
