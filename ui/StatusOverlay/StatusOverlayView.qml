import QtQuick
import QtQuick.Controls
import Norvane.Core
import Vistrel.UI

// The status card over the whole window while the overlay holds content.
Item {
    id: root
    required property StatusOverlay viewModel
    // True once the card has come in, gone, or taken its new size.
    readonly property bool settled: !presence.running && !absence.running && !resizing.running && !resizingHeight.running
                                    && !filling.running

    anchors.fill: parent
    visible: dim.opacity > 0 || card.opacity > 0

    // What the card shows, kept through its exit so that it leaves as it was.
    property string shownSymbol
    property color shownSymbolColor
    property bool shownHasProgress
    property real shownProgress
    property string shownPercentage
    property bool shownHasMessage
    property string shownMessage
    Binding on shownSymbol { value: root.viewModel.symbol; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownSymbolColor { value: root.viewModel.symbolColor; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownHasProgress { value: root.viewModel.hasProgress; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownProgress { value: root.viewModel.progress; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownPercentage { value: root.viewModel.percentageText; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownHasMessage { value: root.viewModel.hasMessage; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }
    Binding on shownMessage { value: root.viewModel.message; when: root.viewModel.hasContent; restoreMode: Binding.RestoreNone }

    component Ease: NumberAnimation {
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Animations.easeInOutBezier
    }

    Rectangle {
        id: dim
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        opacity: 0
        MouseArea { anchors.fill: parent }
    }

    Item {
        id: card
        objectName: "statusCard"
        anchors.centerIn: parent
        width: Math.max(64, column.implicitWidth + 64)
        height: Math.max(64, column.implicitHeight + 64)
        scale: 0.9
        opacity: 0
        Behavior on width { enabled: root.viewModel.hasContent && card.opacity > 0; Ease { id: resizing } }
        Behavior on height { enabled: root.viewModel.hasContent && card.opacity > 0; Ease { id: resizingHeight } }

        OuterShadow {
            anchors.fill: parent
            cornerRadius: 16
            color: Qt.rgba(0, 0, 0, 0.33)
            radius: 20
        }

        // The thinnest material, over the dimmed window.
        VisualEffectView {
            objectName: "statusMaterial"
            anchors.fill: parent
            material: 26
            materialState: 1
            cornerRadius: 16
        }

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 16

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownSymbol !== ""
                name: root.shownSymbol
                color: root.shownSymbolColor
                pointSize: 48
                width: 56
                height: 56
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownHasProgress
                spacing: 8
                ProgressBar {
                    id: bar
                    objectName: "statusProgress"
                    width: 200
                    height: 4
                    from: 0
                    to: 1
                    value: root.shownProgress
                    Behavior on value { enabled: card.opacity > 0; Ease { id: filling } }
                    background: Rectangle {
                        implicitWidth: 200
                        implicitHeight: 4
                        radius: 2
                        color: Qt.rgba(1, 1, 1, 0.25)
                    }
                    contentItem: Item {
                        Rectangle {
                            objectName: "statusProgressFill"
                            width: bar.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: "white"
                        }
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.shownPercentage
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }

            Text {
                objectName: "statusMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownHasMessage
                width: Math.min(implicitWidth, 240)
                text: root.shownMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "white"
            }

            Button {
                objectName: "statusCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.canCancel
                text: qsTr("Cancel")
                onClicked: root.viewModel.cancel()
            }
        }
    }

    // In from 0.8, out to 0.9, each with a fade; the dimming only fades.
    states: State {
        name: "shown"
        when: root.viewModel.hasContent
        PropertyChanges { target: dim; opacity: 1 }
        PropertyChanges { target: card; opacity: 1; scale: 1 }
    }
    transitions: [
        Transition {
            to: "shown"
            ParallelAnimation {
                id: presence
                Ease { target: dim; property: "opacity" }
                Ease { target: card; property: "opacity" }
                Ease { target: card; property: "scale"; from: 0.8 }
            }
        },
        Transition {
            from: "shown"
            ParallelAnimation {
                id: absence
                Ease { target: dim; property: "opacity" }
                Ease { target: card; property: "opacity" }
                Ease { target: card; property: "scale"; to: 0.9 }
            }
        }
    ]
}
