#pragma once

#include "JsonCoding.h"
#include "RawEnumeration.h"

#include <QString>
#include <array>

// What a notice's action button does.
enum class NoticeAction { openUrl, checkForUpdates };

template <> struct EnumerationCases<NoticeAction> {
    static constexpr std::array values{NoticeAction::openUrl, NoticeAction::checkForUpdates};
};
QString toRaw(NoticeAction action);

// Only the exact raw texts decode; anything else is data corrupted.
template <> struct JsonCoding<NoticeAction> {
    static QJsonValue encode(NoticeAction action) { return toRaw(action); }
    static NoticeAction decode(const QJsonValue& json, const QString& codingPath);
};
