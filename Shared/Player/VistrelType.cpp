#include "VistrelType.h"

#include "JsonCoding.h"

QString toRaw(VistrelType)
{
    return QStringLiteral("video");
}

std::optional<VistrelType> vistrelTypeFromRaw(const QString& raw)
{
    if (raw == QLatin1String("video")) {
        return VistrelType::video;
    }
    return std::nullopt;
}

QJsonValue toJson(VistrelType type)
{
    return toRaw(type);
}

VistrelType vistrelTypeFromJson(const QJsonValue& value, const QString& codingPath)
{
    return JsonCoding::decodeRaw(value, codingPath, QStringLiteral("VistrelType"), &vistrelTypeFromRaw);
}
