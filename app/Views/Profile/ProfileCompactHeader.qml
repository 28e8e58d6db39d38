import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The toolbar's line while the large header is scrolled away: a small avatar in the tier's ring, the name
// and, once the statistics are in, the tier's capsule.
Row {
    id: compact

    property UserProfileViewModel model
    // Read again whenever the tier changes.
    readonly property var accents: model ? (model.tier, model.tierColors("accent")) : []
    readonly property var ringColors: model ? (model.tier, model.tierColors("ring")) : []

    spacing: 6

    Item {
        width: 22
        height: 22
        anchors.verticalCenter: parent.verticalCenter
        Image {
            anchors.fill: parent
            source: compact.model && compact.model.avatarSource !== "" ? compact.model.avatarSource
                                                                        : "qrc:/qt/qml/Vistrel/Views/avatar-small.svg"
            fillMode: Image.PreserveAspectCrop
            layer.enabled: true
            layer.effect: OpacityMask { maskSource: Rectangle { width: 22; height: 22; radius: 11 } }
        }
        // A 1.5-point ring inside the circle, in an angular gradient of the tier's ring colours from 0°.
        Canvas {
            id: compactRing
            objectName: "compactRing"
            anchors.fill: parent
            onPaint: {
                const context = getContext("2d")
                context.reset()
                const colors = compact.ringColors
                if (colors.length === 0)
                    return
                const gradient = context.createConicalGradient(width / 2, height / 2, 0)
                for (let i = 0; i < colors.length; ++i)
                    gradient.addColorStop(colors.length > 1 ? i / (colors.length - 1) : 0, colors[i])
                context.strokeStyle = gradient
                context.lineWidth = 1.5
                context.beginPath()
                context.arc(width / 2, height / 2, width / 2 - 0.75, 0, 2 * Math.PI)
                context.stroke()
            }
            Connections {
                target: compact
                function onRingColorsChanged() { compactRing.requestPaint() }
            }
        }
    }
    Label {
        objectName: "compactName"
        anchors.verticalCenter: parent.verticalCenter
        text: compact.model ? compact.model.headerDisplayName : ""
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Core.Palette.label
    }
    Item {
        objectName: "compactTier"
        visible: compact.model !== null && !compact.model.isLoadingStats
        anchors.verticalCenter: parent.verticalCenter
        width: capsuleRow.implicitWidth + 12
        height: capsuleRow.implicitHeight + 4
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: compact.accents.length > 0
                   ? Qt.rgba(compact.accents[0].r, compact.accents[0].g, compact.accents[0].b, 0.1)
                   : Qt.rgba(0.5, 0.5, 0.5, 0.1)
            border.width: 1
            border.color: compact.accents.length > 0
                          ? Qt.rgba(compact.accents[0].r, compact.accents[0].g, compact.accents[0].b, 0.3)
                          : Qt.rgba(0.5, 0.5, 0.5, 0.3)
        }
        Row {
            id: capsuleRow
            anchors.centerIn: parent
            spacing: 4
            TierGradientSymbol {
                name: "suit.diamond.fill"
                pointSize: 8
                colors: compact.accents
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: compact.model ? ProfileTier.displayNameOf(compact.model.tier) : ""
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Core.Palette.label
            }
        }
    }
}
