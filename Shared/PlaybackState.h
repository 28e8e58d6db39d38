#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// Whether wallpapers play.
enum class PlaybackState { playing, stopped };

QString toRaw(PlaybackState state);
std::optional<PlaybackState> playbackStateFromRaw(const QString& raw);
QJsonValue toJson(PlaybackState state);
// Throws DecodingError for anything but one of the raw strings.
PlaybackState playbackStateFromJson(const QJsonValue& value, const QString& codingPath = {});
