import QtQuick
import Vistrel.App
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// Download, Update, Cancel or Play Vistrel for one catalog vistrel. The detail style is white over the
// artwork on the host's prominent button; the inspector style draws its own full-width capsule. While a
// download runs, its ring (or a spinner before the first report) takes the symbol's place.
Button {
    id: button

    enum Style { Detail, Inspector }

    required property var services
    property string vistrelId
    property var catalogVersion: 0
    property int style: DownloadVistrelButton.Style.Detail
    readonly property alias model: controller
    readonly property color contentColor: style === DownloadVistrelButton.Style.Detail ? "white" : Core.Palette.label

    implicitHeight: style === DownloadVistrelButton.Style.Inspector ? 36 : 40
    leftPadding: 18
    rightPadding: 18
    flat: style === DownloadVistrelButton.Style.Inspector

    DownloadVistrelButtonModel {
        id: controller
        services: button.services
        vistrelId: button.vistrelId
        catalogVersion: button.catalogVersion
    }

    contentItem: Row {
        spacing: 8
        anchors.centerIn: parent

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter

            SymbolImage {
                objectName: "symbol"
                anchors.fill: parent
                pointSize: button.style === DownloadVistrelButton.Style.Detail ? 16 : 14
                weight: SymbolImage.Semibold
                name: controller.symbol
                color: button.contentColor
                // Kept in place, unseen, so the label does not move when the ring shows.
                opacity: controller.isDownloading ? 0 : 1
            }
            CircularProgressView {
                objectName: "ring"
                anchors.fill: parent
                visible: controller.isDownloading && controller.hasProgress
                progress: controller.progress
                color: button.contentColor
            }
            IndeterminateProgressView {
                objectName: "spinner"
                anchors.fill: parent
                visible: controller.isDownloading && !controller.hasProgress
                color: button.contentColor
            }
        }
        Text {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: controller.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: button.contentColor
        }
    }

    background: Loader {
        sourceComponent: button.style === DownloadVistrelButton.Style.Inspector ? capsule : prominent
    }

    Component {
        id: prominent
        Rectangle {
            implicitWidth: 120
            radius: height / 2
            color: Core.Palette.controlAccent
            opacity: button.down ? 0.8 : 1
        }
    }
    Component {
        id: capsule
        Rectangle {
            radius: height / 2
            color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.05)
            border.width: 1
            border.color: Qt.rgba(Core.Palette.label.r, Core.Palette.label.g, Core.Palette.label.b, 0.15)
        }
    }

    onClicked: {
        if (controller.displays.length > 0)
            displayMenu.popup(button, 0, button.height)
        else
            controller.press()
    }

    Menu {
        id: displayMenu
        objectName: "displayMenu"

        Instantiator {
            model: controller.displays
            delegate: MenuItem {
                required property var modelData
                text: modelData.title
                onTriggered: controller.playOn(modelData.id)
            }
            onObjectAdded: (index, object) => displayMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => displayMenu.removeItem(object)
        }
    }

    Component.onCompleted: controller.appear()
}
