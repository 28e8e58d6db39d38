/*
 * Maps notice actions to their JSON strings and back, refusing unknown names.
 */
#include "NoticeAction.h"

QString toRaw(NoticeAction action)
{
    switch (action) {
    case NoticeAction::openUrl:
        return QStringLiteral("openUrl");
    case NoticeAction::checkForUpdates:
        return QStringLiteral("checkForUpdates");
    }
    return {};
}

NoticeAction JsonCoding<NoticeAction>::decode(const QJsonValue& json, const QString& codingPath)
{
    // A value that is not a string is left to the string decoder; an unknown string reaches the
    // throw below with its coding path.
    const QString raw = JsonCoding<QString>::decode(json, codingPath);
    if (const std::optional<NoticeAction> action = fromRaw<NoticeAction>(raw)) {
        return *action;
    }
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, codingPath,
        QStringLiteral("Cannot initialize NoticeAction from invalid String value %1").arg(raw));
}
