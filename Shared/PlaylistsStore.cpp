/*
 * Converts the whole collection of playlists to and from a JSON object with a single key. A wrong
 * outer shape throws, while a playlist that fails is dropped inside the loop and the rest keep
 * their order.
 */
#include "PlaylistsStore.h"

#include "SharedJson.h"

#include <QJsonArray>

QJsonObject PlaylistsStore::toJson() const
{
    QJsonArray array;
    for (const Playlist& playlist : playlists) {
        array.append(playlist.toJson());
    }
    return {{QStringLiteral("playlists"), array}};
}

PlaylistsStore PlaylistsStore::fromJson(const QJsonValue& value, QStringList* problems)
{
    const QJsonObject object = SharedJson::requireObject(value, {});
    const QJsonValue list = SharedJson::requireValue(object, QStringLiteral("playlists"), {});
    if (!list.isArray()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("playlists"),
                            QStringLiteral("Expected to decode Array<Any> but found something else."));
    }
    PlaylistsStore store;
    const QJsonArray array = list.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Used as the prefix for every path below it, giving for example
        // "playlists[0].items[2].url".
        const QString path = QStringLiteral("playlists[%1]").arg(i);
        try {
            // Ids are not compared, so two entries with the same id are both kept.
            store.playlists << Playlist::fromJson(array.at(i), path, problems);
        } catch (const DecodingError& error) {
            if (problems) {
                *problems << QStringLiteral("left out playlist %1: %2").arg(path, error.description());
            }
        }
    }
    return store;
}
