#pragma once

#include "DiscoverHeroPreviewAsset.h"
#include "VistrelCatalogItem.h"
#include "VistrelRecord.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One page of a paged hero, made from a catalog entry and, when the caller has it, its whole record.
struct DiscoverHeroItem {
    VistrelCatalogItem catalogItem;
    QString id;
    QString title;
    QString thumbnailId;
    std::optional<DiscoverHeroPreviewAsset> previewAsset;
    QString tags;    // up to three keywords, capitalised, joined by " · "
    QString details; // the record's details

    DiscoverHeroItem(const VistrelCatalogItem& catalogItem, const std::optional<VistrelRecord>& record);

    // The large clip when the record names one, else the catalog entry's standard clip, else none.
    static std::optional<DiscoverHeroPreviewAsset>
    preferredPreviewAsset(const std::optional<QString>& largeName,
                          const std::optional<QString>& standardName);
    // "<id>|<thumbnailId>|<asset ID or nothing>": what the hero's media depends on.
    QString mediaKey() const;
    static QStringList mediaSignature(const QList<DiscoverHeroItem>& items);

    // What the hero's views read: id, title, thumbnailId, assetID, tags, details, vistrelId, version.
    QVariantMap toVariant() const;
    static QVariantList toVariantList(const QList<DiscoverHeroItem>& items);
    // Back from such a map; the catalog entry keeps only the fields the map carries.
    static DiscoverHeroItem fromVariant(const QVariantMap& map);
    static QList<DiscoverHeroItem> fromVariantList(const QVariantList& list);

    bool operator==(const DiscoverHeroItem&) const = default;
};
