#include "SubmissionRecord.h"

QList<const RecordField*> SubmissionRecord::fields() const
{
    return {&Fields::author,
            &Fields::title,
            &Fields::appVersion,
            &Fields::version,
            &Fields::asset,
            &Fields::vistrel,
            &Fields::categoryIdentifier,
            &Fields::bitrate,
            &Fields::checksum,
            &Fields::contentRating,
            &Fields::details,
            &Fields::duration,
            &Fields::fileSize,
            &Fields::sourceChecksum,
            &Fields::status,
            &Fields::tags,
            &Fields::thumbnail,
            &Fields::largeThumbnail,
            &Fields::preview,
            &Fields::largePreview,
            &Fields::type,
            &Fields::width,
            &Fields::height,
            &Fields::thumbnailTimestamp,
            &Fields::rejectionReason,
            &Fields::linkURL,
            &Fields::linkTitle};
}
