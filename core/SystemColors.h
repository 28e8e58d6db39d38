#pragma once

#include "Appearance.h"

#include <QColor>

// The desktop's named colours in the light and the dark appearance, and the toolkit's palette made
// from them.
struct SystemColors {
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor controlAccent;
    QColor systemRed;
    QColor disabledControlText;
    QColor systemBlue;
    QColor systemOrange;
    QColor systemGreen;
    QColor systemPurple;
    QColor systemGray;
    QColor systemYellow;
    QColor separator; // the standard divider's line

    // The table for an appearance; the desktop's accent replaces the table's where it offers one.
    static SystemColors forAppearance(Appearance::Name name,
                                      const std::optional<QColor>& accent = std::nullopt);
};

// The appearance-following colours of the toolkit's views.
struct PaletteColors {
    QColor label;
    QColor secondaryLabel;
    QColor controlAccent;
    QColor blendedLabel;
    QColor brightAccent;
    QColor brightRed;
    QColor deepAccent;
    QColor subtleFill;
    QColor midLabel;
    QColor midSecondaryLabel;
    QColor systemBlue; // the standard blue, whatever the accent
    QColor tertiaryLabel;
    QColor systemOrange;
    QColor systemGreen;
    QColor systemRed;
    QColor systemPurple;
    QColor systemGray;
    QColor separator;

    bool operator==(const PaletteColors&) const = default;

    static PaletteColors forAppearance(Appearance::Name name,
                                       const std::optional<QColor>& accent = std::nullopt);
};
