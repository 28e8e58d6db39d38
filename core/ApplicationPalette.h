#pragma once

#include "Appearance.h"

#include <QObject>
#include <QPalette>

// Keeps the application palette, which the style's own controls draw with (tool buttons, labels, text
// fields, dialogs, the menu bar), in the appearance: the style's palette while light, a dark one made
// from the desktop's named colours while dark.
class ApplicationPalette : public QObject {
    Q_OBJECT
public:
    explicit ApplicationPalette(Appearance& appearance, QObject* parent = nullptr);
    // Gives the style its palette back.
    ~ApplicationPalette() override;

    // The palette for a dark appearance; the named colours of that appearance.
    static QPalette dark(Appearance::Name name, const std::optional<QColor>& accent);

private:
    void apply();

    Appearance& appearance_;
    QPalette light_;
};
