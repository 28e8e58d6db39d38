#pragma once

#include "QualityFlag.h"
#include "ReviewRecommendation.h"
#include "SourceConfidence.h"
#include "SourceMatch.h"
#include "VistrelCategory.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

// The outcome of one AI review: findings, suggestions and advice.
struct AIReviewResult {
    QList<SourceMatch> sourceMatches;
    std::optional<SourceMatch> canonicalSource;
    std::optional<QString> suggestedTitle;
    std::optional<VistrelCategory> suggestedCategory;
    QStringList suggestedTags;
    std::optional<QString> suggestedDetails;
    qint64 qualityScore = 0;
    double motionScore = 0;
    QList<QualityFlag> qualityFlags;
    SourceConfidence sourceConfidence = SourceConfidence::inferred;
    QStringList visionBestGuess;
    QStringList visionEntities;
    std::optional<QString> visionError;
    ReviewRecommendation recommendation = ReviewRecommendation::pendingApproval;

    QJsonObject toJson() const;
    // Lenient: what is missing or of another kind keeps its initial value.
    static AIReviewResult fromJson(const QJsonObject& json);
};
