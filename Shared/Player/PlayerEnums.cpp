#include "DisplayMode.h"
#include "JsonCoding.h"
#include "PlaybackState.h"
#include "ScalingMode.h"
#include "VistrelType.h"

#include <QJsonObject>

namespace {

QString readRaw(const QJsonValue& value, const QString& codingPath)
{
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                            QStringLiteral("Expected to decode String but found something else."));
    }
    return value.toString();
}

DecodingError invalidRaw(const QString& codingPath, const QString& type, const QString& raw)
{
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath,
                         QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(type, raw));
}

template <typename T>
T decodeRaw(const QJsonValue& value, const QString& codingPath, const QString& type,
            std::optional<T> (*fromRaw)(const QString&))
{
    const QString raw = readRaw(value, codingPath);
    if (const std::optional<T> decoded = fromRaw(raw)) {
        return *decoded;
    }
    throw invalidRaw(codingPath, type, raw);
}

} // namespace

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
    return decodeRaw(value, codingPath, QStringLiteral("PlaybackState"), &playbackStateFromRaw);
}

QString toRaw(VistrelType)
{
    return QStringLiteral("video");
}

std::optional<VistrelType> vistrelTypeFromRaw(const QString& raw)
{
    if (raw == QLatin1String("video")) {
        return VistrelType::video;
    }
    return std::nullopt;
}

QJsonValue toJson(VistrelType type)
{
    return toRaw(type);
}

VistrelType vistrelTypeFromJson(const QJsonValue& value, const QString& codingPath)
{
    return decodeRaw(value, codingPath, QStringLiteral("VistrelType"), &vistrelTypeFromRaw);
}

QString toRaw(ScalingMode mode)
{
    return mode == ScalingMode::fill ? QStringLiteral("fill") : QStringLiteral("fit");
}

std::optional<ScalingMode> scalingModeFromRaw(const QString& raw)
{
    if (raw == QLatin1String("fill")) {
        return ScalingMode::fill;
    }
    if (raw == QLatin1String("fit")) {
        return ScalingMode::fit;
    }
    return std::nullopt;
}

QString title(ScalingMode mode)
{
    return mode == ScalingMode::fill ? QStringLiteral("Fill Screen") : QStringLiteral("Fit to Screen");
}

QString descriptionText(ScalingMode mode)
{
    return mode == ScalingMode::fill
               ? QStringLiteral(
                     "Zoom video to fill the entire screen. May crop parts of the video on ultra-wide "
                     "displays.")
               : QStringLiteral("Show the entire video without cropping. May show black bars on ultra-wide "
                                "displays.");
}

QList<ScalingMode> allScalingModes()
{
    return {ScalingMode::fill, ScalingMode::fit};
}

QJsonValue toJson(ScalingMode mode)
{
    return toRaw(mode);
}

ScalingMode scalingModeFromJson(const QJsonValue& value, const QString& codingPath)
{
    return decodeRaw(value, codingPath, QStringLiteral("ScalingMode"), &scalingModeFromRaw);
}

QString caseName(DisplayMode mode)
{
    return mode == DisplayMode::individual ? QStringLiteral("individual") : QStringLiteral("mirrored");
}

QString title(DisplayMode mode)
{
    return mode == DisplayMode::individual ? QStringLiteral("Per Display") : QStringLiteral("Mirrored");
}

QList<DisplayMode> allDisplayModes()
{
    return {DisplayMode::individual, DisplayMode::mirrored};
}

QJsonValue toJson(DisplayMode mode)
{
    return QJsonObject{{caseName(mode), QJsonObject()}};
}

DisplayMode displayModeFromJson(const QJsonValue& value, const QString& codingPath)
{
    const QJsonObject object = JsonCoding::requireObject(value, codingPath);
    QList<DisplayMode> found;
    for (DisplayMode mode : allDisplayModes()) {
        if (object.contains(caseName(mode))) {
            found << mode;
        }
    }
    if (found.size() != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath,
                            QStringLiteral("Invalid number of keys found, expected one."));
    }
    JsonCoding::requireObject(object.value(caseName(found[0])),
                              JsonCoding::join(codingPath, caseName(found[0])));
    return found[0];
}
