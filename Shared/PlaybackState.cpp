#include "PlaybackState.h"

#include "SharedJson.h"

QString toRaw(PlaybackState state)
{
    return state == PlaybackState::playing ? QStringLiteral("playing") : QStringLiteral("stopped");
}

std::optional<PlaybackState> playbackStateFromRaw(const QString& raw)
{
    if (raw == QLatin1String("playing")) {
        return PlaybackState::playing;
    }
    if (raw == QLatin1String("stopped")) {
        return PlaybackState::stopped;
    }
    return std::nullopt;
}

QJsonValue toJson(PlaybackState state)
{
    return toRaw(state);
}

PlaybackState playbackStateFromJson(const QJsonValue& value, const QString& codingPath)
{
    return SharedJson::decodeRaw(value, codingPath, QStringLiteral("PlaybackState"), &playbackStateFromRaw);
}
