import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.App

// The background item's card for one phase, always 357 × 272: the phase's artwork above its title and
// message, the error line of needsInstall, and "Open Settings" while approval is awaited.
Item {
    id: card

    property string phase: "awaitingApproval"
    property var errorText: undefined

    implicitWidth: 357 + 24
    implicitHeight: 272 + 16

    // One layer per phase: on a change the old layer fades out while the new one fades in over it.
    property Item shownLayer: null

    function showPhase() {
        if (shownLayer && shownLayer.phase === phase && shownLayer.errorText === errorText)
            return
        const entering = shownLayer !== null
        if (shownLayer)
            shownLayer.leave()
        shownLayer = phaseLayer.createObject(phaseContent, { phase: phase, errorText: errorText,
                                                             opacity: entering ? 0 : 1 })
        if (entering)
            shownLayer.enter()
    }
    onPhaseChanged: Qt.callLater(showPhase)
    onErrorTextChanged: Qt.callLater(showPhase)
    Component.onCompleted: showPhase()

    // Black at 0.1, radius 4, 2 below.
    Item {
        anchors.fill: parent
        CardShadow {
            cornerRadius: 8
            blurRadius: 4
            offsetY: 2
            colour: Qt.rgba(0, 0, 0, 0.1)
        }
    }

    MaterialGroupBox {
        objectName: "daemonCard"
        anchors.fill: parent

        Item {
            id: phaseContent
            objectName: "daemonCardContent"
            width: 357
            height: 272
        }
    }

    Component {
        id: phaseLayer

        // The phase's stack, padded 8 at the bottom inside the 357 × 272 frame.
        ColumnLayout {
            id: layer
            objectName: "daemonPhaseLayer"
            property string phase
            property var errorText
            property bool leaving: false

            function enter() { fadeIn.start() }
            function leave() {
                leaving = true
                fadeIn.stop()
                fadeOut.start()
            }

            anchors.fill: parent
            anchors.bottomMargin: 8
            spacing: 8
            z: leaving ? 0 : 1

            HorizontalDaemonOnboardingModel {
                id: model
                phase: layer.phase
                errorText: layer.errorText
            }
            NumberAnimation {
                id: fadeIn
                target: layer
                property: "opacity"
                to: 1
                duration: 350
                easing: Core.Animations.easeInOut
            }
            SequentialAnimation {
                id: fadeOut
                NumberAnimation {
                    target: layer
                    property: "opacity"
                    to: 0
                    duration: 350
                    easing: Core.Animations.easeInOut
                }
                ScriptAction { script: layer.destroy() }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Loader {
                    anchors.centerIn: parent
                    sourceComponent: model.phase === "awaitingApproval" ? preview
                                   : model.phase === "completed" ? completion : shield
                }
            }
            ColumnLayout {
                objectName: "daemonTexts"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: 80
                Layout.maximumHeight: 80
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8

                Text {
                    objectName: "daemonTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: model.title
                    font.pixelSize: model.phase === "completed" ? 22 : 17
                    font.bold: true
                    color: Core.Palette.label
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: model.message
                    font.pixelSize: 13
                    color: Core.Palette.secondaryLabel
                }
                Item { Layout.fillHeight: true }
            }
            Text {
                objectName: "daemonError"
                visible: model.errorLine !== undefined
                Layout.alignment: Qt.AlignHCenter
                text: model.errorLine ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: "#ff3b30"
            }
            Button {
                id: openSettings
                objectName: "openSettings"
                visible: model.showsOpenSettings
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Open Settings")
                onClicked: model.openSettings()
                // Bordered prominent at the large size: the accent fill under a white label, padded 4
                // more at each side.
                leftPadding: 16; rightPadding: 16; topPadding: 7; bottomPadding: 7
                background: Rectangle {
                    objectName: "openSettingsFill"
                    implicitHeight: 30
                    radius: 7
                    color: openSettings.down ? Qt.darker(Core.Palette.controlAccent, 1.2) : Core.Palette.controlAccent
                }
                contentItem: Text {
                    objectName: "openSettingsTitle"
                    text: openSettings.text
                    font.pixelSize: 13
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Component {
        id: preview
        AnimatedLoginItemPreview {
            width: 360
            height: 70
        }
    }
    Component {
        id: completion
        CompletionArtwork {}
    }
    Component {
        id: shield
        Item {
            width: 90
            height: 90
            SymbolArtwork { anchors.fill: parent; systemName: "shield.fill"; color: "#d0d0d0" }
            SymbolArtwork { anchors.fill: parent; systemName: "drop.fill"; color: "#f5f5f5"; scale: 0.6 }
        }
    }
}
