#pragma once

#include "RawEnumeration.h"

#include <QJsonValue>

// How a video is laid into a screen. Stored and coded as its raw string.
enum class LayoutMode { aspectFill, aspectFit, stretch };

template <> struct EnumerationCases<LayoutMode> {
    static constexpr std::array values{LayoutMode::aspectFill, LayoutMode::aspectFit, LayoutMode::stretch};
};

QString toRaw(LayoutMode mode);
QString title(LayoutMode mode);
size_t qHash(LayoutMode mode, size_t seed = 0);

// The bare raw string.
QJsonValue toJson(LayoutMode mode);
// Throws DecodingError for anything but one of the raw strings.
LayoutMode layoutModeFromJson(const QJsonValue& json);
