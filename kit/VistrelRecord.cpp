#include "VistrelRecord.h"

QList<const RecordField*> VistrelRecord::fields() const
{
    return {&Fields::appVersion,     &Fields::version,
            &Fields::asset,          &Fields::author,
            &Fields::bitrate,        &Fields::categoryIdentifier,
            &Fields::checksum,       &Fields::contentRating,
            &Fields::details,        &Fields::duration,
            &Fields::fileSize,       &Fields::height,
            &Fields::sourceChecksum, &Fields::tags,
            &Fields::thumbnail,      &Fields::largeThumbnail,
            &Fields::preview,        &Fields::largePreview,
            &Fields::title,          &Fields::type,
            &Fields::width,          &Fields::thumbnailTimestamp,
            &Fields::submission,     &Fields::colors,
            &Fields::keywords,       &Fields::linkURL,
            &Fields::linkTitle,      &Fields::popularityScore,
            &Fields::resolutionTier, &Fields::aspectRatio,
            &Fields::motionLevel,    &Fields::qualityScore};
}

std::optional<VistrelResolution> VistrelRecord::computedResolution() const
{
    if (width() < 1 || height() < 1) {
        return std::nullopt;
    }
    return resolutionForSize(width(), height());
}

std::optional<VistrelFormat> VistrelRecord::computedFormat() const
{
    if (const std::optional<double> ratio = aspectRatio()) {
        return isUltrawide(*ratio) ? VistrelFormat::ultrawide : VistrelFormat::standard;
    }
    return formatForSize(width(), height());
}

std::optional<double> VistrelRecord::computedAspectRatio() const
{
    if (width() < 1 || height() < 1) {
        return std::nullopt;
    }
    return double(width()) / double(height());
}

QString VistrelRecord::resolutionLabel() const
{
    if (const std::optional<VistrelResolution> resolution = computedResolution()) {
        return toRaw(*resolution);
    }
    if (width() <= 0 || height() <= 0) {
        return QStringLiteral("Unknown");
    }
    return QStringLiteral("%1\u00d7%2").arg(width()).arg(height());
}
