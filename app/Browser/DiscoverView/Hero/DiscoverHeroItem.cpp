#include "DiscoverHeroItem.h"

namespace {

// Every word starts with an upper-case letter, the rest of it lower case.
QString capitalized(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (qsizetype index = 0; index < result.size(); ++index) {
        const QChar character = result.at(index);
        if (character.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            result[index] = character.toUpper();
            wordStart = false;
        }
    }
    return result;
}

} // namespace

DiscoverHeroItem::DiscoverHeroItem(const VistrelCatalogItem& item, const std::optional<VistrelRecord>& record)
    : catalogItem(item), id(item.vistrelId), title(item.title), thumbnailId(item.thumbnailId)
{
    std::optional<QString> largeName;
    if (record) {
        if (const std::optional<CloudReference> large = record->largePreview()) {
            largeName = large->recordID.recordName;
        }
        QStringList keywords = record->keywords().mid(0, 3);
        for (QString& keyword : keywords) {
            keyword = capitalized(keyword);
        }
        tags = keywords.join(QStringLiteral(" · "));
        details = record->details();
    }
    previewAsset = preferredPreviewAsset(largeName, item.previewId);
}

std::optional<DiscoverHeroPreviewAsset>
DiscoverHeroItem::preferredPreviewAsset(const std::optional<QString>& largeName,
                                        const std::optional<QString>& standardName)
{
    if (largeName && !largeName->isEmpty()) {
        return DiscoverHeroPreviewAsset::large(*largeName);
    }
    if (standardName && !standardName->isEmpty()) {
        return DiscoverHeroPreviewAsset::standard(*standardName);
    }
    return std::nullopt;
}

QString DiscoverHeroItem::mediaKey() const
{
    return id + QLatin1Char('|') + thumbnailId + QLatin1Char('|') +
           (previewAsset ? previewAsset->assetID() : QString());
}

QStringList DiscoverHeroItem::mediaSignature(const QList<DiscoverHeroItem>& items)
{
    QStringList signature;
    signature.reserve(items.size());
    for (const DiscoverHeroItem& item : items) {
        signature.append(item.mediaKey());
    }
    return signature;
}

QVariantMap DiscoverHeroItem::toVariant() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("thumbnailId"), thumbnailId},
            {QStringLiteral("assetID"), previewAsset ? previewAsset->assetID() : QString()},
            {QStringLiteral("tags"), tags},
            {QStringLiteral("details"), details},
            {QStringLiteral("vistrelId"), catalogItem.vistrelId},
            {QStringLiteral("version"), catalogItem.version}};
}

QVariantList DiscoverHeroItem::toVariantList(const QList<DiscoverHeroItem>& items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const DiscoverHeroItem& item : items) {
        list.append(item.toVariant());
    }
    return list;
}

DiscoverHeroItem DiscoverHeroItem::fromVariant(const QVariantMap& map)
{
    const VistrelCatalogItem catalogItem(map.value(QStringLiteral("vistrelId")).toString(),
                                         map.value(QStringLiteral("title")).toString(),
                                         map.value(QStringLiteral("thumbnailId")).toString(),
                                         map.value(QStringLiteral("version")).toLongLong());
    DiscoverHeroItem item(catalogItem, std::nullopt);
    item.id = map.value(QStringLiteral("id")).toString();
    item.previewAsset =
        DiscoverHeroPreviewAsset::fromAssetID(map.value(QStringLiteral("assetID")).toString());
    item.tags = map.value(QStringLiteral("tags")).toString();
    item.details = map.value(QStringLiteral("details")).toString();
    return item;
}

QList<DiscoverHeroItem> DiscoverHeroItem::fromVariantList(const QVariantList& list)
{
    QList<DiscoverHeroItem> items;
    items.reserve(list.size());
    for (const QVariant& entry : list) {
        items.append(fromVariant(entry.toMap()));
    }
    return items;
}
