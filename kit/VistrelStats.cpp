#include "VistrelStats.h"

#include "JsonDecoding.h"

QJsonObject VistrelStats::toJson() const
{
    return {{QStringLiteral("libraryCount"), libraryCount},
            {QStringLiteral("favoritesCount"), favoritesCount}};
}

VistrelStats VistrelStats::fromJson(const QJsonValue& value, const QString& path)
{
    const QJsonObject object = JsonDecoding::object(value, path);
    return {JsonDecoding::requiredInt64(object, QStringLiteral("libraryCount"), path),
            JsonDecoding::requiredInt64(object, QStringLiteral("favoritesCount"), path)};
}
