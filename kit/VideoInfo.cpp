#include "VideoInfo.h"

#include "StrictJson.h"

QJsonObject VideoInfo::toJson() const
{
    return QJsonObject{
        {"width", width},       {"height", height},   {"duration", duration},
        {"fileSize", fileSize}, {"bitrate", bitrate},
    };
}

VideoInfo VideoInfo::fromJson(const QJsonObject& json)
{
    return VideoInfo{
        .width = StrictJson::integer(json, QStringLiteral("width")),
        .height = StrictJson::integer(json, QStringLiteral("height")),
        .duration = StrictJson::number(json, QStringLiteral("duration")),
        .fileSize = StrictJson::integer(json, QStringLiteral("fileSize")),
        .bitrate = StrictJson::integer(json, QStringLiteral("bitrate")),
    };
}
