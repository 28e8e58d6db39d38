#pragma once

#include "JsonCoding.h"
#include "RawEnumeration.h"

#include <QString>
#include <array>

// Where a topic or an item stands on the feedback board.
enum class FeedbackStatus { pending, open, completed, rejected };

template <> struct EnumerationCases<FeedbackStatus> {
    static constexpr std::array values{FeedbackStatus::pending, FeedbackStatus::open,
                                       FeedbackStatus::completed, FeedbackStatus::rejected};
};
QString toRaw(FeedbackStatus status);
// Fixed English names; `open` shows as "Active".
QString displayName(FeedbackStatus status);

// Only the exact raw texts decode; anything else is data corrupted.
template <> struct JsonCoding<FeedbackStatus> {
    static QJsonValue encode(FeedbackStatus status) { return toRaw(status); }
    static FeedbackStatus decode(const QJsonValue& json, const QString& codingPath);
};
