#include "VistrelFormat.h"

QString toRaw(VistrelFormat format)
{
    return format == VistrelFormat::ultrawide ? QStringLiteral("Ultrawide") : QStringLiteral("Standard");
}

QString title(VistrelFormat format)
{
    return toRaw(format);
}

QString subtitle(VistrelFormat format)
{
    return format == VistrelFormat::ultrawide ? QStringLiteral("21:9 and wider aspect ratios")
                                              : QStringLiteral("16:9, 16:10, and 4:3 aspect ratios");
}

QString symbol(VistrelFormat format)
{
    return format == VistrelFormat::ultrawide ? QStringLiteral("rectangle.split.1x2")
                                              : QStringLiteral("rectangle");
}

std::pair<double, double> aspectRatioRange(VistrelFormat format)
{
    return format == VistrelFormat::ultrawide ? std::pair(ultrawideThreshold, 10.0)
                                              : std::pair(0.0, ultrawideThreshold);
}

bool isUltrawide(double aspectRatio)
{
    return aspectRatio >= ultrawideThreshold;
}

std::optional<VistrelFormat> formatForSize(qint64 width, qint64 height)
{
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    return isUltrawide(double(width) / double(height)) ? VistrelFormat::ultrawide : VistrelFormat::standard;
}
