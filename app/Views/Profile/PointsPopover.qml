import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// "Points & Tiers": how points are earned and the range of each tier.
Popup {
    id: popover
    objectName: "pointsPopover"
    width: 260
    padding: 14
    // Kept inside the window, whichever control opens it.
    margins: 8

    contentItem: Column {
        objectName: "pointsPopoverContent"
        spacing: 12
        Label { text: "Points & Tiers"; font.pixelSize: Core.TextStyles.headline; font.weight: Font.DemiBold }
        Label {
            width: parent.width
            text: "Earn points through downloads, likes on your submissions, and other activity. Points determine your tier rank."
            wrapMode: Text.WordWrap
            font.pixelSize: Core.TextStyles.subheadline
            color: Core.Palette.secondaryLabel
        }
        Rectangle { width: parent.width; height: 1; color: Core.Palette.subtleFill }
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: 5
                Row {
                    required property int index
                    width: parent.width
                    spacing: 8
                    TierGradientSymbol {
                        name: "suit.diamond.fill"
                        pointSize: 12
                        horizontal: true
                        colors: ProfileTier.colorsOf(index)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: ProfileTier.displayNameOf(index)
                        font.pixelSize: Core.TextStyles.subheadline
                        font.weight: Font.Medium
                        width: 90
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: ProfileTier.pointsRangeLabelOf(index)
                        font.pixelSize: Core.TextStyles.caption
                        color: Core.Palette.secondaryLabel
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
