#include "AtmosphereBase.h"

#include "Appearance.h"

AtmosphereBase::AtmosphereBase(QObject* parent) : QObject(parent)
{
    connect(&Appearance::shared(), &Appearance::changed, this, &AtmosphereBase::colorChanged);
}

QColor AtmosphereBase::color() const
{
    return color(Appearance::isDarkMode());
}

QColor AtmosphereBase::color(bool darkAqua)
{
    return darkAqua ? QColor(10, 10, 10) : QColor(248, 247, 245);
}
