import QtQuick
import Vistrel.App
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// The detail overlay's round heart button.
RoundButton {
    id: button

    required property var profileManager
    property string vistrelId
    readonly property alias model: model

    implicitWidth: 36
    implicitHeight: 36

    FavoriteButtonModel {
        id: model
        profileManager: button.profileManager
        vistrelId: button.vistrelId
        style: FavoriteButtonModel.Detail
    }

    contentItem: Item {
        SymbolImage {
            objectName: "heart"
            anchors.centerIn: parent
            width: 18
            height: 18
            pointSize: 16
            weight: SymbolImage.Semibold
            name: model.isFavorited ? "heart.fill" : "heart"
            color: button.palette.buttonText
        }
    }

    onClicked: model.tap()
    ToolTip.visible: hovered
    ToolTip.delay: 1000
    ToolTip.text: model.helpText

    Component.onCompleted: model.appear()
}
