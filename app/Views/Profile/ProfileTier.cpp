#include "ProfileTier.h"

ProfileTier::Tier ProfileTier::tier(qint64 forPoints)
{
    const qint64 points = forPoints;
    if (points < 200) {
        return Tier::bronze;
    }
    if (points < 600) {
        return Tier::silver;
    }
    if (points < 1200) {
        return Tier::gold;
    }
    if (points < 3000) {
        return Tier::platinum;
    }
    return Tier::diamond;
}

QList<QColor> ProfileTier::ringColors(Tier tier)
{
    const auto rgb = [](double red, double green, double blue) { return QColor::fromRgbF(red, green, blue); };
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

QList<QColor> ProfileTier::closedRingColors(qint64 points)
{
    QList<QColor> colors = ringColors(tier(points));
    colors.append(colors.first());
    return colors;
}
