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
    // Each colour with the signal of its property.
    static const std::pair<QColor PaletteColors::*, void (Palette::*)()> members[] = {
        {&PaletteColors::label, &Palette::labelChanged},
        {&PaletteColors::secondaryLabel, &Palette::secondaryLabelChanged},
        {&PaletteColors::controlAccent, &Palette::controlAccentChanged},
        {&PaletteColors::blendedLabel, &Palette::blendedLabelChanged},
        {&PaletteColors::brightAccent, &Palette::brightAccentChanged},
        {&PaletteColors::brightRed, &Palette::brightRedChanged},
        {&PaletteColors::deepAccent, &Palette::deepAccentChanged},
        {&PaletteColors::subtleFill, &Palette::subtleFillChanged},
        {&PaletteColors::midLabel, &Palette::midLabelChanged},
        {&PaletteColors::midSecondaryLabel, &Palette::midSecondaryLabelChanged},
        {&PaletteColors::systemBlue, &Palette::systemBlueChanged},
        {&PaletteColors::tertiaryLabel, &Palette::tertiaryLabelChanged},
        {&PaletteColors::systemOrange, &Palette::systemOrangeChanged},
        {&PaletteColors::systemGreen, &Palette::systemGreenChanged},
        {&PaletteColors::systemRed, &Palette::systemRedChanged},
        {&PaletteColors::systemPurple, &Palette::systemPurpleChanged},
        {&PaletteColors::systemGray, &Palette::systemGrayChanged},
        {&PaletteColors::separator, &Palette::separatorChanged},
    };
    const PaletteColors colors = PaletteColors::forAppearance(appearance_.name(), appearance_.accentColor());
    QList<void (Palette::*)()> changed;
    for (const auto& [color, signal] : members) {
        if (colors.*color != colors_.*color) {
            changed.append(signal);
        }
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
