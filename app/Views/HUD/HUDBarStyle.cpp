#include "HUDBarStyle.h"

#include <algorithm>

double HUDBarStyle::backgroundOpacity(bool dark, bool hovered, bool pressed, bool selected)
{
    if (pressed) {
        return dark ? 0.5 : 0.75;
    }
    if (selected) {
        return dark ? 0.2 : 0.75;
    }
    if (hovered) {
        return dark ? 0.25 : 0.75;
    }
    return 0;
}

QColor HUDBarStyle::foreground(bool dark, bool pressed)
{
    if (pressed) {
        return dark ? QColor(Qt::white) : QColor(Qt::black);
    }
    QColor label = dark ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(0, 0, 0, 0.85f);
    label.setAlphaF(label.alphaF() * 0.9f);
    return label;
}

double HUDBarStyle::composite(double backdrop, double under, bool dark, double opacity)
{
    const double grey = backgroundWhite(dark);
    const double blended =
        blend(dark) == Blend::plusLighter ? std::min(1.0, grey + under) : std::max(0.0, grey + under - 1.0);
    return backdrop + (blended - backdrop) * opacity;
}
