import QtQuick
import Norvane.Core as Core

// A colour family's chip: its swatch and name; the help text names its tones.
FilterChip {
    id: chip

    property color swatch

    leading: Component {
        Rectangle {
            width: 12
            height: 12
            radius: 6
            color: chip.swatch
            border.width: 1
            border.color: Qt.rgba(Core.Palette.secondaryLabel.r, Core.Palette.secondaryLabel.g,
                                  Core.Palette.secondaryLabel.b, 0.3)
        }
    }
}
