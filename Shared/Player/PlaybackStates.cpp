#include "PlaybackStates.h"

#include "JsonCoding.h"

const PlaybackStates& PlaybackStates::empty()
{
    static const PlaybackStates states;
    return states;
}

QJsonObject PlaybackStates::toJson() const
{
    QJsonObject map;
    for (auto it = displays.begin(); it != displays.end(); ++it) {
        map.insert(JsonCoding::uuidString(it.key()), ::toJson(it.value()));
    }
    return {{QStringLiteral("displays"), map}, {QStringLiteral("mirrored"), ::toJson(mirrored)}};
}

PlaybackStates PlaybackStates::fromJson(const QJsonValue& value, const QString& codingPath)
{
    const QJsonObject object = JsonCoding::requireObject(value, codingPath);
    const QString displaysPath = JsonCoding::join(codingPath, QStringLiteral("displays"));
    const QJsonObject map = JsonCoding::requireObject(
        JsonCoding::requireValue(object, QStringLiteral("displays"), codingPath), displaysPath);
    PlaybackStates states;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<QUuid> uuid = JsonCoding::parseUuid(it.key());
        if (!uuid) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, JsonCoding::join(displaysPath, it.key()),
                                QStringLiteral("Invalid UUID string."));
        }
        states.displays.insert(*uuid,
                               playbackStateFromJson(it.value(), JsonCoding::join(displaysPath, it.key())));
    }
    states.mirrored =
        playbackStateFromJson(JsonCoding::requireValue(object, QStringLiteral("mirrored"), codingPath),
                              JsonCoding::join(codingPath, QStringLiteral("mirrored")));
    return states;
}
