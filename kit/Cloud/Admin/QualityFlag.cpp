#include "QualityFlag.h"

QString toRaw(QualityFlag flag)
{
    switch (flag) {
    case QualityFlag::lowBitrate:
        return QStringLiteral("Low bitrate (< 2 Mbps)");
    case QualityFlag::veryShort:
        return QStringLiteral("Very short (< 3s)");
    case QualityFlag::veryLong:
        return QStringLiteral("Very long (> 120s)");
    case QualityFlag::unusualAspectRatio:
        return QStringLiteral("Unusual aspect ratio");
    case QualityFlag::possibleCopyright:
        return QStringLiteral("Possible copyright issue");
    case QualityFlag::watermark:
        return QStringLiteral("Watermark detected");
    case QualityFlag::lowVisualQuality:
        return QStringLiteral("Low visual quality");
    case QualityFlag::missingTags:
        return QStringLiteral("Missing tags (< 2)");
    }
    return {};
}
