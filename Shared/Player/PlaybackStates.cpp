#include "PlaybackStates.h"

#include "SharedJson.h"

const PlaybackStates& PlaybackStates::empty()
{
    static const PlaybackStates states;
    return states;
}

QJsonObject PlaybackStates::toJson() const
{
    QJsonObject map;
    for (auto it = displays.begin(); it != displays.end(); ++it) {
        map.insert(SharedJson::uuidString(it.key()), ::toJson(it.value()));
    }
    return {{QStringLiteral("displays"), map}, {QStringLiteral("mirrored"), ::toJson(mirrored)}};
}

PlaybackStates PlaybackStates::fromJson(const QJsonValue& value, const QString& codingPath)
{
    const QJsonObject object = SharedJson::requireObject(value, codingPath);
    const QString displaysPath = SharedJson::join(codingPath, QStringLiteral("displays"));
    const QJsonObject map = SharedJson::requireObject(
        SharedJson::requireValue(object, QStringLiteral("displays"), codingPath), displaysPath);
    PlaybackStates states;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<QUuid> uuid = SharedJson::parseUuid(it.key());
        if (!uuid) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, SharedJson::join(displaysPath, it.key()),
                                QStringLiteral("Invalid UUID string."));
        }
        states.displays.insert(*uuid,
                               playbackStateFromJson(it.value(), SharedJson::join(displaysPath, it.key())));
    }
    states.mirrored =
        playbackStateFromJson(SharedJson::requireValue(object, QStringLiteral("mirrored"), codingPath),
                              SharedJson::join(codingPath, QStringLiteral("mirrored")));
    return states;
}
