#include "ShelfSectionRecord.h"

#include "JsonDecoding.h"

QList<VistrelCatalogItem> ShelfSectionRecord::catalogItems() const
{
    const std::optional<QByteArray> data = items();
    if (!data) {
        return {};
    }
    const QJsonArray array = JsonDecoding::array(JsonDecoding::parse(*data), QString());
    QList<VistrelCatalogItem> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        result.append(VistrelCatalogItem::fromJson(array[i], QStringLiteral("Index %1").arg(i)));
    }
    return result;
}
