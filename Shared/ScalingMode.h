/*
 * Declares the scaling modes with their stored names, display texts and JSON conversion, where
 * text that may not name a mode yields an optional.
 */
#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// How the video fills its display.
enum class ScalingMode { fill, fit };

QString toRaw(ScalingMode mode);
std::optional<ScalingMode> scalingModeFromRaw(const QString& raw);
QString title(ScalingMode mode);
QString descriptionText(ScalingMode mode);
QList<ScalingMode> allScalingModes();
QJsonValue toJson(ScalingMode mode);
ScalingMode scalingModeFromJson(const QJsonValue& value, const QString& codingPath = {});
