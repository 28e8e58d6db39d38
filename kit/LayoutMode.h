#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// How a video is laid into a screen. Stored and coded as its raw string.
enum class LayoutMode { aspectFill, aspectFit, stretch };

QString toRaw(LayoutMode mode);
// An exact, case-sensitive match of a raw value; nothing for any other text.
std::optional<LayoutMode> layoutModeFromRaw(const QString& raw);
QString title(LayoutMode mode);
const QList<LayoutMode>& allLayoutModes();
size_t qHash(LayoutMode mode, size_t seed = 0);

// The bare raw string.
QJsonValue toJson(LayoutMode mode);
// Throws DecodingError for anything but one of the raw strings.
LayoutMode layoutModeFromJson(const QJsonValue& json);
