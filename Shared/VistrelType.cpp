#include "VistrelType.h"

#include "SharedJson.h"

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
    return SharedJson::decodeRaw(value, codingPath, QStringLiteral("VistrelType"), &vistrelTypeFromRaw);
}
