#pragma once

#include "AIReviewSubmissionSnapshot.h"
#include "QualityFlag.h"
#include "SubmissionRecord.h"

#include <QList>

// The AI-assisted review of a submission. Advice only: it writes no record. Its heuristics are pure.
class AIReviewService {
public:
    static inline const QString visionKeyDefaultsKey = QStringLiteral("ai.googleVisionKey");
    static inline const QString geminiKeyDefaultsKey = QStringLiteral("ai.geminiKey");
    // The publish gate: the largest file and the smallest shorter side that pass.
    static constexpr qint64 maximumFileSize = 400'000'000;
    static constexpr qint64 minimumShortSide = 1080;

    static AIReviewSubmissionSnapshot makeSnapshot(const SubmissionRecord& submission);
    // Each flag at most once, in the order the rules run.
    static QList<QualityFlag> qualityFlags(const AIReviewSubmissionSnapshot& snapshot);
    static qint64 qualityScore(const AIReviewSubmissionSnapshot& snapshot, double motion,
                               double bitsPerPixelSecond);
};
