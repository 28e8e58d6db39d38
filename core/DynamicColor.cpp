#include "DynamicColor.h"

DynamicColor::DynamicColor(const QColor& color, bool dynamic, Appearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance), dynamic_(dynamic), color_(color)
{
}

DynamicColor::DynamicColor(SystemColor color, bool dynamic, Appearance& appearance, QObject* parent)
    : QObject(parent), appearance_(appearance), named_(color), dynamic_(dynamic)
{
    resolve();
    if (dynamic_) {
        connect(&appearance_, &Appearance::changed, this, &DynamicColor::resolve);
    }
}

void DynamicColor::resolve()
{
    const QColor color = SystemColors::forAppearance(appearance_.name(), appearance_.accentColor()).*named_;
    if (color != color_) {
        color_ = color;
        emit colorChanged();
    }
}
