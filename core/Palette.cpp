#include "Palette.h"

#include <QGuiApplication>
#include <QJSEngine>

Palette::Palette(Appearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance),
      colors_(PaletteColors::forAppearance(appearance.name(), appearance.accentColor())),
      wasDark_(appearance.isDark())
{
    connect(&appearance_, &Appearance::changed, this, &Palette::rebuild);
}

Palette* Palette::create(QQmlEngine*, QJSEngine*)
{
    static Palette* const palette = new Palette(Appearance::shared(), qApp);
    QJSEngine::setObjectOwnership(palette, QJSEngine::CppOwnership);
    return palette;
}

void Palette::rebuild()
{
    const PaletteColors colors = PaletteColors::forAppearance(appearance_.name(), appearance_.accentColor());
    QList<void (Palette::*)()> changed;
    if (colors.label != colors_.label) {
        changed.append(&Palette::labelChanged);
    }
    if (colors.secondaryLabel != colors_.secondaryLabel) {
        changed.append(&Palette::secondaryLabelChanged);
    }
    if (colors.controlAccent != colors_.controlAccent) {
        changed.append(&Palette::controlAccentChanged);
    }
    if (colors.blendedLabel != colors_.blendedLabel) {
        changed.append(&Palette::blendedLabelChanged);
    }
    if (colors.brightAccent != colors_.brightAccent) {
        changed.append(&Palette::brightAccentChanged);
    }
    if (colors.brightRed != colors_.brightRed) {
        changed.append(&Palette::brightRedChanged);
    }
    if (colors.deepAccent != colors_.deepAccent) {
        changed.append(&Palette::deepAccentChanged);
    }
    if (colors.subtleFill != colors_.subtleFill) {
        changed.append(&Palette::subtleFillChanged);
    }
    if (colors.midLabel != colors_.midLabel) {
        changed.append(&Palette::midLabelChanged);
    }
    if (colors.midSecondaryLabel != colors_.midSecondaryLabel) {
        changed.append(&Palette::midSecondaryLabelChanged);
    }
    colors_ = colors;
    for (const auto signal : changed) {
        emit(this->*signal)();
    }
    if (wasDark_ != appearance_.isDark()) {
        wasDark_ = appearance_.isDark();
        emit isDarkChanged();
    }
}
