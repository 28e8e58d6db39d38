#pragma once

#include "JsonCoding.h"
#include "RawEnumeration.h"

#include <QString>
#include <array>

// The kind of a feedback item.
enum class FeedbackCategory { bug, feature, spam };

template <> struct EnumerationCases<FeedbackCategory> {
    static constexpr std::array values{FeedbackCategory::bug, FeedbackCategory::feature,
                                       FeedbackCategory::spam};
};
QString toRaw(FeedbackCategory category);
// "Bug", "Feature", "Spam", shown as they are.
QString displayName(FeedbackCategory category);

template <> struct JsonCoding<FeedbackCategory> {
    static QJsonValue encode(FeedbackCategory category) { return toRaw(category); }
    static FeedbackCategory decode(const QJsonValue& json, const QString& codingPath);
};
