#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The tiers of a user's points, lowest first, and the colours of each tier's avatar ring.
class ProfileTier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Tier { bronze, silver, gold, platinum, diamond };
    Q_ENUM(Tier)

    // A negative total (a points store gone wrong) is the least tier, never the best.
    static Tier tier(qint64 forPoints);
    static QList<QColor> ringColors(Tier tier);

    Q_INVOKABLE static int tierForPoints(qint64 points) { return int(tier(points)); }
    // The ring's stops: the tier's colours and its first once more, so the ring closes without a seam.
    Q_INVOKABLE static QList<QColor> closedRingColors(qint64 points);
};
