#include "AIReviewService.h"

#include "VideoQualityAnalyzer.h"

#include <cmath>

namespace {

// An integer field; a value of another kind reads as 0.
qint64 integerField(const SubmissionRecord& submission, const QString& key)
{
    return submission.record().get<qint64>(key).value_or(0);
}

// A number field, stored as a double or an integer; anything else reads as 0.
double numberField(const SubmissionRecord& submission, const QString& key)
{
    const CloudRecord record = submission.record();
    if (const std::optional<double> value = record.get<double>(key)) {
        return *value;
    }
    return double(record.get<qint64>(key).value_or(0));
}

std::optional<AIReviewAssetReference> referenceField(const SubmissionRecord& submission, const QString& key)
{
    const std::optional<CloudReference> reference = submission.record().get<CloudReference>(key);
    return reference ? std::optional(AIReviewAssetReference::from(*reference)) : std::nullopt;
}

bool isCommonShape(double ratio)
{
    for (const double shape : {16.0 / 9.0, 7.0 / 3.0, 0.5625, 4.0 / 3.0}) {
        if (std::abs(ratio - shape) / shape < 0.1) {
            return true;
        }
    }
    return false;
}

} // namespace

AIReviewSubmissionSnapshot AIReviewService::makeSnapshot(const SubmissionRecord& submission)
{
    AIReviewSubmissionSnapshot snapshot;
    snapshot.title = submission.title();
    snapshot.appVersion = submission.appVersion();
    snapshot.bitrate = integerField(submission, QStringLiteral("bitrate"));
    snapshot.duration = numberField(submission, QStringLiteral("duration"));
    snapshot.fileSize = integerField(submission, QStringLiteral("fileSize"));
    snapshot.tags = submission.tags();
    snapshot.thumbnail = referenceField(submission, QStringLiteral("thumbnail"));
    snapshot.preview = referenceField(submission, QStringLiteral("preview"));
    snapshot.largePreview = referenceField(submission, QStringLiteral("largePreview"));
    snapshot.width = integerField(submission, QStringLiteral("width"));
    snapshot.height = integerField(submission, QStringLiteral("height"));
    return snapshot;
}

QList<QualityFlag> AIReviewService::qualityFlags(const AIReviewSubmissionSnapshot& snapshot)
{
    QList<QualityFlag> flags;
    const qint64 bitrate = snapshot.effectiveBitrate();
    if (bitrate >= 1 && bitrate <= 1'999'999) {
        flags << QualityFlag::lowBitrate;
    }
    if (snapshot.duration > 0 && snapshot.duration < 3.0) {
        flags << QualityFlag::veryShort;
    }
    if (snapshot.duration > 120.0) {
        flags << QualityFlag::veryLong;
    }
    if (snapshot.width > 0 && snapshot.height > 0 &&
        !isCommonShape(double(snapshot.width) / double(snapshot.height))) {
        flags << QualityFlag::unusualAspectRatio;
    }
    if (snapshot.tags.size() <= 1) {
        flags << QualityFlag::missingTags;
    }
    return flags;
}

qint64 AIReviewService::qualityScore(const AIReviewSubmissionSnapshot& snapshot, double motion,
                                     double bitsPerPixelSecond)
{
    return VideoQualityAnalyzer::videoQualityScore(snapshot.width, snapshot.height, bitsPerPixelSecond,
                                                   motion);
}
