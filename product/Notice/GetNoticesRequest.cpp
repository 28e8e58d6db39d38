/*
 * Writes the request's two fields into a JSON object through the encodeField helper.
 */
#include "GetNoticesRequest.h"

#include "JsonCoding.h"

QJsonObject GetNoticesRequest::toJson() const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("appVersion"), appVersion);
    return object;
}
