#include "FeedbackCategory.h"

#include "FeedbackCoding.h"

QString toRaw(FeedbackCategory category)
{
    switch (category) {
    case FeedbackCategory::bug:
        return QStringLiteral("bug");
    case FeedbackCategory::feature:
        return QStringLiteral("feature");
    case FeedbackCategory::spam:
        return QStringLiteral("spam");
    }
    return {};
}

QString displayName(FeedbackCategory category)
{
    switch (category) {
    case FeedbackCategory::bug:
        return QStringLiteral("Bug");
    case FeedbackCategory::feature:
        return QStringLiteral("Feature");
    case FeedbackCategory::spam:
        return QStringLiteral("Spam");
    }
    return {};
}

FeedbackCategory JsonCoding<FeedbackCategory>::decode(const QJsonValue& json, const QString& codingPath)
{
    return FeedbackCoding::decodeRawCase<FeedbackCategory>(json, codingPath,
                                                           QStringLiteral("FeedbackCategory"));
}
