/*
 * Converts the shared player record to and from JSON and picks out the source playlist of the
 * queue in use. Reading starts from a default-constructed record and fills it one field at a time,
 * so a field that fails to decode leaves its default standing while the others still load. The
 * same `problems` list is handed down to the queue readers, so it gathers what was left out at
 * every depth.
 */
#include "PlayerConfiguration.h"

#include "SharedJson.h"

std::optional<QUuid> PlayerConfiguration::activeSourcePlaylistId() const
{
    if (mode == DisplayMode::mirrored) {
        // Returned even when unset: mirrored mode does not fall back to the per-display queues.
        return mirrored.sourcePlaylistId;
    }
    for (const PlayerQueue& queue : individual) {
        if (queue.sourcePlaylistId) {
            return queue.sourcePlaylistId;
        }
    }
    return std::nullopt;
}

QJsonObject PlayerConfiguration::toJson() const
{
    QJsonObject queues;
    for (auto it = individual.begin(); it != individual.end(); ++it) {
        queues.insert(SharedJson::uuidString(it.key()), it.value().toJson());
    }
    // The leading :: is needed because the member toJson hides the free functions of that name
    // inside this class.
    return {
        {QStringLiteral("version"), version},     {QStringLiteral("playbackState"), ::toJson(playbackState)},
        {QStringLiteral("mode"), ::toJson(mode)}, {QStringLiteral("scalingMode"), ::toJson(scalingMode)},
        {QStringLiteral("isLooping"), isLooping}, {QStringLiteral("mirrored"), mirrored.toJson()},
        {QStringLiteral("individual"), queues},
    };
}

PlayerConfiguration PlayerConfiguration::fromJson(const QJsonValue& value, QStringList* problems)
{
    using namespace SharedJson;
    const QJsonObject object = requireObject(value, {});
    PlayerConfiguration configuration;
    readLeniently(
        object, QStringLiteral("version"), {}, problems, [&](const QJsonValue& v, const QString& path) {
            const std::optional<qint64> version = integer(v);
            if (!version) {
                throw DecodingError(DecodingError::Kind::typeMismatch, path,
                                    QStringLiteral("Expected to decode Int but found something else."));
            }
            // Kept as read, without comparing it to currentVersion, so a record read as 7 is
            // written back as 7.
            configuration.version = *version;
        });
    readLeniently(object, QStringLiteral("playbackState"), {}, problems,
                  [&](const QJsonValue& v, const QString& path) {
                      configuration.playbackState = playbackStateFromJson(v, path);
                  });
    readLeniently(
        object, QStringLiteral("mode"), {}, problems,
        [&](const QJsonValue& v, const QString& path) { configuration.mode = displayModeFromJson(v, path); });
    readLeniently(object, QStringLiteral("scalingMode"), {}, problems,
                  [&](const QJsonValue& v, const QString& path) {
                      configuration.scalingMode = scalingModeFromJson(v, path);
                  });
    readLeniently(object, QStringLiteral("isLooping"), {}, problems, [&](const QJsonValue&, const QString&) {
        // The dereference relies on the callback running only when the key holds a value, since
        // optionalBool gives nullopt for a missing or null key.
        configuration.isLooping = *optionalBool(object, QStringLiteral("isLooping"), {});
    });
    readLeniently(object, QStringLiteral("mirrored"), {}, problems,
                  [&](const QJsonValue& v, const QString& path) {
                      // When this throws, for example because "items" is missing, the assignment
                      // never happens and the default queue stays.
                      configuration.mirrored = PlayerQueue::fromJson(v, path, problems);
                  });
    readLeniently(
        object, QStringLiteral("individual"), {}, problems, [&](const QJsonValue& v, const QString& path) {
            const QJsonObject queues = requireObject(v, path);
            for (auto it = queues.begin(); it != queues.end(); ++it) {
                const QString queuePath = join(path, it.key());
                const std::optional<QUuid> uuid = parseUuid(it.key());
                if (!uuid) {
                    if (problems) {
                        *problems << QStringLiteral("left out %1: the key is not a UUID").arg(queuePath);
                    }
                    continue;
                }
                // Caught inside the loop so that one bad queue costs only itself; an exception
                // leaving the callback would abandon the queues after it.
                try {
                    // Keys differing only in letter case parse to the same UUID, and the later one
                    // that decodes replaces the earlier.
                    configuration.individual.insert(*uuid,
                                                    PlayerQueue::fromJson(it.value(), queuePath, problems));
                } catch (const DecodingError& error) {
                    if (problems) {
                        *problems << QStringLiteral("left out %1: %2").arg(queuePath, error.description());
                    }
                }
            }
        });
    return configuration;
}
