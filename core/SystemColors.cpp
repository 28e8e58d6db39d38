#include "SystemColors.h"

#include "ColorExtensions.h"

namespace {

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

bool isDark(Appearance::Name name)
{
    return name == Appearance::Name::darkAqua || name == Appearance::Name::highContrastDarkAqua;
}

} // namespace

SystemColors SystemColors::forAppearance(Appearance::Name name, const std::optional<QColor>& accent)
{
    // One table: light, then dark.
    static const SystemColors light{
        black(0.85),         black(0.5),           black(0.26),           QColor(0, 122, 255),
        QColor(255, 59, 48), black(0.25),          QColor(0, 122, 255),   QColor(255, 149, 0),
        QColor(40, 205, 65), QColor(175, 82, 222), QColor(142, 142, 147), QColor(255, 204, 0),
        QColor(0, 0, 0, 26)};
    static const SystemColors dark{white(0.85),
                                   white(0.55),
                                   white(0.25),
                                   QColor(10, 132, 255),
                                   QColor(255, 69, 58),
                                   white(0.25),
                                   QColor(10, 132, 255),
                                   QColor(255, 159, 10),
                                   QColor(50, 215, 75),
                                   QColor(191, 90, 242),
                                   QColor(152, 152, 157),
                                   QColor(255, 214, 10),
                                   QColor(255, 255, 255, 26)};
    SystemColors colors = isDark(name) ? dark : light;
    if (accent) {
        colors.controlAccent = *accent;
    }
    return colors;
}

PaletteColors PaletteColors::forAppearance(Appearance::Name name, const std::optional<QColor>& accent)
{
    using namespace ColorExtensions;
    const SystemColors system = SystemColors::forAppearance(name, accent);
    const double brighten = Appearance::isDarkAqua(name) ? 0.6 : 0.1;
    QColor subtleFill = system.disabledControlText;
    subtleFill.setAlphaF(0.08f);
    // No appearance here is the vibrant dark one, so the label blends toward black.
    return PaletteColors{
        system.label,
        system.secondaryLabel,
        system.controlAccent,
        blended(system.label, 0.5, Qt::black),
        adjusted(system.controlAccent, 0, 0, brighten),
        adjusted(system.systemRed, 0, 0, brighten),
        adjusted(system.controlAccent, 0, 0.2, -0.025),
        subtleFill,
        blended(system.label, 0.5, system.secondaryLabel),
        blended(system.secondaryLabel, 0.5, system.tertiaryLabel),
        system.systemBlue,
        system.tertiaryLabel,
        system.systemOrange,
        system.systemGreen,
        system.systemRed,
        system.systemPurple,
        system.systemGray,
        system.separator,
    };
}
