#include "DiscoverViewRestorationStore.h"

#include <QQmlEngine>

DiscoverViewRestorationStore& DiscoverViewRestorationStore::shared()
{
    static auto* store = new DiscoverViewRestorationStore();
    return *store;
}

DiscoverViewRestorationStore* DiscoverViewRestorationStore::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void DiscoverViewRestorationStore::setHeroItemID(const QString& id)
{
    heroItemID_ = id;
}

QString DiscoverViewRestorationStore::restoredHeroItemID(const QStringList& itemIDs) const
{
    return heroItemID_ && itemIDs.contains(*heroItemID_) ? *heroItemID_ : QString();
}

void DiscoverViewRestorationStore::setShelfScrolledID(const QString& restorationKey, const QString& vistrelId)
{
    if (vistrelId.isEmpty()) {
        shelfScrolledIDs_.remove(restorationKey);
    } else {
        shelfScrolledIDs_.insert(restorationKey, vistrelId);
    }
}

QString DiscoverViewRestorationStore::shelfScrolledID(const QString& restorationKey) const
{
    return shelfScrolledIDs_.value(restorationKey);
}

QString DiscoverViewRestorationStore::restoredScrollID(const QString& restorationKey,
                                                       const QStringList& itemIDs) const
{
    const QString id = shelfScrolledIDs_.value(restorationKey);
    return !id.isEmpty() && itemIDs.contains(id) ? id : QString();
}
