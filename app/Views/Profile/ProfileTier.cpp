#include "ProfileTier.h"

namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

QList<QColor> coolColors()
{
    return {rgb(0.50, 0.60, 0.95), rgb(0.70, 0.55, 0.90), rgb(0.55, 0.70, 0.95)};
}

} // namespace

QList<ProfileTier::Tier> ProfileTier::allCases()
{
    return {Tier::bronze, Tier::silver, Tier::gold, Tier::platinum, Tier::diamond};
}

ProfileTier::Tier ProfileTier::tier(qint64 forPoints)
{
    if (forPoints < 200) {
        return Tier::bronze;
    }
    if (forPoints < 600) {
        return Tier::silver;
    }
    if (forPoints < 1200) {
        return Tier::gold;
    }
    if (forPoints < 3000) {
        return Tier::platinum;
    }
    return Tier::diamond;
}

std::optional<ProfileTier::Tier> ProfileTier::fromRaw(int rawValue)
{
    if (rawValue < int(Tier::bronze) || rawValue > int(Tier::diamond)) {
        return std::nullopt;
    }
    return Tier(rawValue);
}

QString ProfileTier::displayName(Tier tier)
{
    switch (tier) {
    case Tier::bronze:
        return QStringLiteral("Bronze");
    case Tier::silver:
        return QStringLiteral("Silver");
    case Tier::gold:
        return QStringLiteral("Gold");
    case Tier::platinum:
        return QStringLiteral("Platinum");
    case Tier::diamond:
        return QStringLiteral("Diamond");
    }
    return {};
}

QString ProfileTier::pointsRangeLabel(Tier tier)
{
    switch (tier) {
    case Tier::bronze:
        return QStringLiteral("0 - 199");
    case Tier::silver:
        return QStringLiteral("200 - 599");
    case Tier::gold:
        return QStringLiteral("600 - 1,199");
    case Tier::platinum:
        return QStringLiteral("1,200 - 2,999");
    case Tier::diamond:
        return QStringLiteral("3,000+");
    }
    return {};
}

QList<QColor> ProfileTier::colors(Tier tier)
{
    switch (tier) {
    case Tier::bronze:
        return {rgb(0.72, 0.45, 0.20), rgb(0.55, 0.35, 0.22)};
    case Tier::silver:
        return {rgb(0.78, 0.80, 0.85), rgb(0.55, 0.58, 0.68)};
    case Tier::gold:
        return {rgb(1.0, 0.78, 0.25), rgb(0.90, 0.60, 0.15), rgb(1.0, 0.85, 0.40)};
    case Tier::platinum:
        return {rgb(0.60, 0.90, 0.95), rgb(0.75, 0.70, 0.95), rgb(0.50, 0.85, 0.90)};
    case Tier::diamond:
        return {rgb(0.40, 0.70, 1.0), rgb(0.70, 0.50, 1.0), rgb(1.0, 0.50, 0.70), rgb(1.0, 0.70, 0.40),
                rgb(0.50, 0.90, 0.70)};
    }
    return {};
}

QList<QColor> ProfileTier::accentColors(Tier tier)
{
    return tier == Tier::diamond ? coolColors() : colors(tier);
}

QList<QColor> ProfileTier::auroraColors(Tier tier)
{
    if (tier == Tier::diamond) {
        return coolColors();
    }
    QList<QColor> result = colors(tier);
    const qsizetype palette = result.size();
    for (qsizetype i = 0; result.size() < 3; ++i) {
        result.append(result[i % palette]);
    }
    return result;
}

QList<QColor> ProfileTier::ringColors(Tier tier)
{
    QList<QColor> result = colors(tier);
    result.append(result.first());
    return result;
}
