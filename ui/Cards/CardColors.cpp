#include "CardColors.h"

#include "Appearance.h"
#include "SystemColors.h"

CardColors::CardColors(QObject* parent) : QObject(parent)
{
    connect(&Appearance::shared(), &Appearance::changed, this, &CardColors::changed);
}

bool CardColors::isDark()
{
    return Appearance::shared().isDark();
}

QColor CardColors::placeholder(bool dark)
{
    return dark ? QColor(38, 38, 40) : QColor(244, 245, 245);
}

QColor CardColors::separator() const
{
    return SystemColors::forAppearance(Appearance::shared().name()).separator;
}
