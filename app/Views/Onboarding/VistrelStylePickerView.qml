import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Norvane.Core
import Norvane.Core as Core
import Vistrel.UI

// The style chips in wrapping rows over a StylePickerModel, with the optional "Select all" / "Clear"
// button below. Regular: 360 wide, rows centred, 14 above; compact: 340 wide, rows from the trailing edge.
ColumnLayout {
    id: root

    required property var model
    property bool compact: false
    property bool showsBulkSelectionAction: false
    readonly property real areaWidth: compact ? 340 : 360

    spacing: compact ? 0 : 18
    width: areaWidth
    enabled: model.enabled

    FlowLayout {
        objectName: "styleChips"
        Layout.preferredWidth: root.areaWidth
        Layout.maximumWidth: root.areaWidth
        Layout.topMargin: root.compact ? 0 : 14
        Layout.alignment: root.compact ? Qt.AlignRight : Qt.AlignHCenter
        spacing: 8
        alignment: root.compact ? FlowLayout.Trailing : FlowLayout.Center

        Repeater {
            model: root.model
            delegate: VistrelStyleChip {
                compact: root.compact
                maximumWidth: root.areaWidth
                onClicked: root.model.toggle(index)
            }
        }
    }

    T.Button {
        id: bulk
        objectName: "bulkSelection"
        visible: root.showsBulkSelectionAction
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: bulkTitle.implicitWidth
        implicitHeight: bulkTitle.implicitHeight
        padding: 0
        background: null
        text: root.model.bulkSelectionTitle
        onClicked: root.model.toggleAll()
        // A new title cross-fades over the old one.
        contentItem: Item {
            implicitWidth: bulkTitle.implicitWidth
            implicitHeight: bulkTitle.implicitHeight

            component BulkText: Text {
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Core.Palette.controlAccent
            }
            BulkText {
                id: bulkTitle
                objectName: "bulkTitle"
                anchors.centerIn: parent
                text: bulk.text
                property string last
                Component.onCompleted: last = text
                onTextChanged: {
                    leavingTitle.text = last
                    last = text
                    titleFade.restart()
                }
            }
            BulkText {
                id: leavingTitle
                objectName: "bulkTitleLeaving"
                anchors.centerIn: parent
                opacity: 1 - bulkTitle.opacity
                visible: opacity > 0
            }
            NumberAnimation {
                id: titleFade
                target: bulkTitle
                property: "opacity"
                from: 0
                to: 1
                duration: 180
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Animations.easeInOutBezier
            }
        }
    }
}
