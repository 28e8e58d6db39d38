/*
 * Maps a feedback status to its raw JSON text and its fixed English label, and reads the raw text
 * back through the shared enumeration decoder.
 */
#include "FeedbackStatus.h"

#include "FeedbackCoding.h"

QString toRaw(FeedbackStatus status)
{
    switch (status) {
    case FeedbackStatus::pending:
        return QStringLiteral("pending");
    case FeedbackStatus::open:
        return QStringLiteral("open");
    case FeedbackStatus::completed:
        return QStringLiteral("completed");
    case FeedbackStatus::rejected:
        return QStringLiteral("rejected");
    }
    // Reached only for a value outside the four enumerators, such as a bad cast; the result is
    // then a null string.
    return {};
}

QString displayName(FeedbackStatus status)
{
    // Labels are for display only and don't decode: `open` gives "Active", while its raw text is
    // "open".
    switch (status) {
    case FeedbackStatus::pending:
        return QStringLiteral("Pending");
    case FeedbackStatus::open:
        return QStringLiteral("Active");
    case FeedbackStatus::completed:
        return QStringLiteral("Completed");
    case FeedbackStatus::rejected:
        return QStringLiteral("Rejected");
    }
    return {};
}

FeedbackStatus JsonCoding<FeedbackStatus>::decode(const QJsonValue& json, const QString& codingPath)
{
    return FeedbackCoding::decodeRawCase<FeedbackStatus>(json, codingPath, QStringLiteral("FeedbackStatus"));
}
