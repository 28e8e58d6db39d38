/*
 * Converts a single item, or an array of them, to and from JSON. fromJson throws at the first
 * field it cannot read, and listFromJson turns that exception into a skipped entry, so a damaged
 * item does not take its neighbours with it. Queues and playlists both load their items through
 * listFromJson.
 */
#include "PlaylistItem.h"

#include "SharedJson.h"

#include <QJsonArray>

QJsonObject PlaylistItem::toJson() const
{
    QJsonObject object{
        {QStringLiteral("vistrelId"), vistrelId},
        {QStringLiteral("title"), title},
        {QStringLiteral("url"), SharedJson::urlString(url)},
        {QStringLiteral("thumbnailUrl"), SharedJson::urlString(thumbnailUrl)},
        {QStringLiteral("type"), ::toJson(type)},
        {QStringLiteral("appVersion"), appVersion},
    };
    // An absent value gets no key at all rather than a null, though reading treats the two alike.
    if (checksum) {
        object.insert(QStringLiteral("checksum"), *checksum);
    }
    if (duration) {
        object.insert(QStringLiteral("duration"), *duration);
    }
    return object;
}

PlaylistItem PlaylistItem::fromJson(const QJsonValue& value, const QString& codingPath)
{
    using namespace SharedJson;
    const QJsonObject object = requireObject(value, codingPath);
    PlaylistItem item;
    item.vistrelId = requireString(object, QStringLiteral("vistrelId"), codingPath);
    item.title = requireString(object, QStringLiteral("title"), codingPath);
    item.url = requireUrl(object, QStringLiteral("url"), codingPath);
    item.thumbnailUrl = requireUrl(object, QStringLiteral("thumbnailUrl"), codingPath);
    item.type = vistrelTypeFromJson(requireValue(object, QStringLiteral("type"), codingPath),
                                    join(codingPath, QStringLiteral("type")));
    item.appVersion = requireString(object, QStringLiteral("appVersion"), codingPath);
    // Optional covers only a missing or null value: a checksum that is not a string, or a duration
    // that is not a number, still throws and loses the item.
    item.checksum = optionalString(object, QStringLiteral("checksum"), codingPath);
    item.duration = optionalNumber(object, QStringLiteral("duration"), codingPath);
    return item;
}

QList<PlaylistItem> PlaylistItem::listFromJson(const QJsonValue& value, const QString& codingPath,
                                               QStringList* problems, QList<qsizetype>* skipped)
{
    // Without an array there is nothing to salvage, so this throws instead of returning an empty
    // list, which would look like a queue with no items.
    if (!value.isArray()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                            QStringLiteral("Expected to decode Array<Any> but found something else."));
    }
    const QJsonArray array = value.toArray();
    QList<PlaylistItem> items;
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The position is that in the source array, so a message can read
        // "mirrored.items[2].title" even if earlier items were dropped.
        const QString path = QStringLiteral("%1[%2]").arg(codingPath).arg(i);
        try {
            // When fromJson throws, nothing is appended, so the result closes up: if entry 1 of
            // three fails, entry 2 ends at position 1.
            items << fromJson(array.at(i), path);
        } catch (const DecodingError& error) {
            if (problems) {
                *problems << QStringLiteral("left out item %1: %2").arg(path, error.description());
            }
            // Positions are added in ascending order and refer to the array as stored, which
            // PlayerQueue::fromJson needs to shift its index.
            if (skipped) {
                *skipped << i;
            }
        }
    }
    return items;
}
