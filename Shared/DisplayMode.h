#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

// How the displays share content: each its own queue, or one queue on all of them.
enum class DisplayMode { individual, mirrored };

// The case name, as log lines write it.
QString caseName(DisplayMode mode);
QString title(DisplayMode mode);
QList<DisplayMode> allDisplayModes();
// {"individual": {}} or {"mirrored": {}}
QJsonValue toJson(DisplayMode mode);
// Throws DecodingError unless exactly one of the two keys is present, mapped to an object.
DisplayMode displayModeFromJson(const QJsonValue& value, const QString& codingPath = {});
