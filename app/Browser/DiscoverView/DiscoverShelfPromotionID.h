#pragma once

#include <QDebug>
#include <QHash>
#include <QObject>
#include <QString>

// The identity of a shelf card in card promotion: the same vistrel in two shelves is two cards.
struct DiscoverShelfPromotionID {
    Q_GADGET
    Q_PROPERTY(QString sectionID MEMBER sectionID)
    Q_PROPERTY(QString itemID MEMBER itemID)

public:
    QString sectionID;
    QString itemID;

    bool operator==(const DiscoverShelfPromotionID&) const = default;
};

inline size_t qHash(const DiscoverShelfPromotionID& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, id.sectionID, id.itemID);
}

inline QDebug operator<<(QDebug debug, const DiscoverShelfPromotionID& id)
{
    return debug << id.sectionID << id.itemID;
}
