/*
 * Maps the scaling modes to their stored spelling and to the text shown to users. toRaw and
 * scalingModeFromRaw must stay inverses of each other, as the JSON functions are built on them.
 */
#include "ScalingMode.h"

#include "SharedJson.h"

QString toRaw(ScalingMode mode)
{
    return mode == ScalingMode::fill ? QStringLiteral("fill") : QStringLiteral("fit");
}

std::optional<ScalingMode> scalingModeFromRaw(const QString& raw)
{
    // The match is exact, including case: "Fill" gives nullopt.
    if (raw == QLatin1String("fill")) {
        return ScalingMode::fill;
    }
    if (raw == QLatin1String("fit")) {
        return ScalingMode::fit;
    }
    return std::nullopt;
}

QString title(ScalingMode mode)
{
    // Display text only; it can change without affecting stored records, unlike the strings in
    // toRaw.
    return mode == ScalingMode::fill ? QStringLiteral("Fill Screen") : QStringLiteral("Fit to Screen");
}

QString descriptionText(ScalingMode mode)
{
    return mode == ScalingMode::fill
               ? QStringLiteral(
                     "Zoom video to fill the entire screen. May crop parts of the video on ultra-wide "
                     "displays.")
               : QStringLiteral("Show the entire video without cropping. May show black bars on ultra-wide "
                                "displays.");
}

QList<ScalingMode> allScalingModes()
{
    // Listed by hand, so a new mode must be added here as well as in the two-way choices above,
    // which treat anything but fill as fit.
    return {ScalingMode::fill, ScalingMode::fit};
}

QJsonValue toJson(ScalingMode mode)
{
    return toRaw(mode);
}

ScalingMode scalingModeFromJson(const QJsonValue& value, const QString& codingPath)
{
    return SharedJson::decodeRaw(value, codingPath, QStringLiteral("ScalingMode"), &scalingModeFromRaw);
}
