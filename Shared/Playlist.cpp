/*
 * Creates playlists and converts them to and from JSON. Reading is strict about the playlist's own
 * fields, where a bad one throws and gives up the whole playlist, but lenient about its items,
 * which are dropped singly by PlaylistItem::listFromJson.
 */
#include "Playlist.h"

#include "SharedJson.h"

#include <QJsonArray>

Playlist::Playlist(QString name, QList<PlaylistItem> items)
    : id(QUuid::createUuid()), name(std::move(name)), items(std::move(items)),
      createdAt(QDateTime::currentDateTimeUtc())
{
}

QJsonObject Playlist::toJson() const
{
    QJsonArray array;
    for (const PlaylistItem& item : items) {
        array.append(item.toJson());
    }
    QJsonObject object{
        {QStringLiteral("id"), SharedJson::uuidString(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("items"), array},
        {QStringLiteral("createdAt"), SharedJson::secondsSinceReferenceDate(createdAt)},
        {QStringLiteral("isFavorite"), isFavorite},
    };
    if (artworkURL) {
        object.insert(QStringLiteral("artworkURL"), SharedJson::urlString(*artworkURL));
    }
    return object;
}

Playlist Playlist::fromJson(const QJsonValue& value, const QString& codingPath, QStringList* problems)
{
    using namespace SharedJson;
    const QJsonObject object = requireObject(value, codingPath);
    Playlist playlist;
    playlist.id = requireUuid(object, QStringLiteral("id"), codingPath);
    playlist.name = requireString(object, QStringLiteral("name"), codingPath);
    // Items are read before "createdAt", so `problems` may already list items of a playlist that
    // then fails as a whole.
    playlist.items = PlaylistItem::listFromJson(requireValue(object, QStringLiteral("items"), codingPath),
                                                join(codingPath, QStringLiteral("items")), problems);
    playlist.createdAt =
        dateFromReferenceSeconds(requireNumber(object, QStringLiteral("createdAt"), codingPath));
    // Only a missing or null value becomes false; a value of another type, such as the number 1,
    // throws.
    playlist.isFavorite = optionalBool(object, QStringLiteral("isFavorite"), codingPath).value_or(false);
    // Absent or null means no artwork, but text that is not a valid URL fails the playlist.
    playlist.artworkURL = optionalUrl(object, QStringLiteral("artworkURL"), codingPath);
    return playlist;
}
