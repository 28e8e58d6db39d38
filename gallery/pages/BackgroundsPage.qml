import QtQuick
import Norvane.Core
// QtQuick has a Palette type of its own: ours is reached through the qualified import.
import Norvane.Core as Core

// Background views 160 × 100 at (20, 20), (200, 20), (380, 20): radius 16 with no corners named (square),
// radius 16 with all four corners and a border, and drawn without a layer (all corners round).
Rectangle {
    width: 560
    height: 140
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    NSBackgroundView {
        objectName: "square"
        x: 20
        y: 20
        width: 160
        height: 100
        cornerRadius: 16
        backgroundColor: Core.Palette.controlAccent
    }

    NSBackgroundView {
        objectName: "rounded"
        x: 200
        y: 20
        width: 160
        height: 100
        cornerRadius: 16
        roundedCorners: NSBackgroundView.MinXMinYCorner | NSBackgroundView.MaxXMinYCorner
                        | NSBackgroundView.MinXMaxYCorner | NSBackgroundView.MaxXMaxYCorner
        borderColor: Core.Palette.label
        borderWidth: 2
        backgroundColor: Core.Palette.controlAccent
    }

    NSBackgroundView {
        objectName: "drawn"
        x: 380
        y: 20
        width: 160
        height: 100
        cornerRadius: 16
        layerBacked: false
        backgroundColor: Core.Palette.controlAccent
    }
}
