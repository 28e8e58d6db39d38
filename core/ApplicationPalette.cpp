#include "ApplicationPalette.h"

#include "SystemColors.h"

#include <QGuiApplication>

ApplicationPalette::ApplicationPalette(Appearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance), light_(QGuiApplication::palette())
{
    connect(&appearance_, &Appearance::changed, this, &ApplicationPalette::apply);
    apply();
}

ApplicationPalette::~ApplicationPalette()
{
    QGuiApplication::setPalette(light_);
}

QPalette ApplicationPalette::dark(Appearance::Name name, const std::optional<QColor>& accent)
{
    const SystemColors colors = SystemColors::forAppearance(name, accent);
    // The window's grey and its neighbours, as the dark window backgrounds of the views.
    const QColor window(0x1e, 0x1e, 0x1e);
    QPalette palette(colors.label, window, QColor(0x50, 0x50, 0x50), QColor(0x14, 0x14, 0x14),
                     QColor(0x33, 0x33, 0x33), colors.label, QColor(Qt::white), QColor(0x2a, 0x2a, 0x2a), window);
    palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::ButtonText, colors.label);
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::AlternateBase, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Shadow, QColor(Qt::black));
    palette.setColor(QPalette::Highlight, colors.controlAccent);
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::Link, colors.systemBlue);
    palette.setColor(QPalette::PlaceholderText, colors.secondaryLabel);
    palette.setColor(QPalette::ToolTipBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::ToolTipText, colors.label);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, colors.tertiaryLabel);
    }
    return palette;
}

void ApplicationPalette::apply()
{
    QGuiApplication::setPalette(appearance_.isDark() ? dark(appearance_.name(), appearance_.accentColor())
                                                      : light_);
}
