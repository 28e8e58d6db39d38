#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The tiers of a user's points, lowest first: their thresholds, labels and colours.
class ProfileTier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Tier { bronze, silver, gold, platinum, diamond };
    Q_ENUM(Tier)

    static QList<Tier> allCases();
    // A negative total (a points store gone wrong) is the least tier, never the best.
    static Tier tier(qint64 forPoints);
    // 0 to 4; anything else is no tier.
    static std::optional<Tier> fromRaw(int rawValue);

    static QString displayName(Tier tier);
    static QString pointsRangeLabel(Tier tier);
    // The tier's palette.
    static QList<QColor> colors(Tier tier);
    // Small accents: the palette, except diamond's three cool colours.
    static QList<QColor> accentColors(Tier tier);
    // At least three colours for the aurora background.
    static QList<QColor> auroraColors(Tier tier);
    // The palette and its first colour once more, so a ring drawn with it closes without a seam.
    static QList<QColor> ringColors(Tier tier);

    Q_INVOKABLE static int tierForPoints(qint64 points) { return int(tier(points)); }
    Q_INVOKABLE static QList<QColor> closedRingColors(qint64 points) { return ringColors(tier(points)); }
    Q_INVOKABLE static QString displayNameOf(int tier) { return displayName(Tier(tier)); }
    Q_INVOKABLE static QString pointsRangeLabelOf(int tier) { return pointsRangeLabel(Tier(tier)); }
    Q_INVOKABLE static QList<QColor> colorsOf(int tier) { return colors(Tier(tier)); }
    Q_INVOKABLE static QList<QColor> accentColorsOf(int tier) { return accentColors(Tier(tier)); }
    Q_INVOKABLE static QList<QColor> auroraColorsOf(int tier) { return auroraColors(Tier(tier)); }
};
