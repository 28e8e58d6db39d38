import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vistrel.Views

// The toolbar's line while the large header is scrolled away: a small avatar and the name.
Row {
    id: compact

    property UserProfileViewModel model

    spacing: 6

    Image {
        width: 22
        height: 22
        anchors.verticalCenter: parent.verticalCenter
        source: compact.model && compact.model.avatarSource !== "" ? compact.model.avatarSource
                                                                    : "qrc:/qt/qml/Vistrel/Views/avatar-small.svg"
        fillMode: Image.PreserveAspectCrop
        layer.enabled: true
        layer.effect: OpacityMask { maskSource: Rectangle { width: 22; height: 22; radius: 11 } }
    }
    Label {
        objectName: "compactName"
        anchors.verticalCenter: parent.verticalCenter
        text: compact.model ? compact.model.headerDisplayName : ""
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
