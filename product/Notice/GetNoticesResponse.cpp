/*
 * Parses the body, takes its top-level object and decodes the list of notices.
 */
#include "GetNoticesResponse.h"

#include "JsonDecoding.h"

GetNoticesResponse GetNoticesResponse::fromJson(const QByteArray& body)
{
    const QJsonObject object = JsonDecoding::object(JsonDecoding::parse(body), QString());
    return GetNoticesResponse{decodeField<QList<Notice>>(object, QStringLiteral("notices"))};
}
