#include "AIReviewResult.h"

#include "OptionalJson.h"

#include <QJsonArray>

namespace {

QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& one : value.toArray()) {
        if (one.isString()) {
            list << one.toString();
        }
    }
    return list;
}

QString recommendationText(ReviewRecommendation recommendation)
{
    return recommendation == ReviewRecommendation::pendingRejection ? QStringLiteral("pendingRejection")
                                                                    : QStringLiteral("pendingApproval");
}

} // namespace

QJsonObject AIReviewResult::toJson() const
{
    QJsonArray matches;
    for (const SourceMatch& match : sourceMatches) {
        matches.append(match.toJson());
    }
    QJsonArray flags;
    for (const QualityFlag flag : qualityFlags) {
        flags.append(toRaw(flag));
    }
    return {{"sourceMatches", matches},
            {"canonicalSource", canonicalSource ? QJsonValue(canonicalSource->toJson()) : QJsonValue()},
            {"suggestedTitle", optionalJson(suggestedTitle)},
            {"suggestedCategory",
             optionalJson(suggestedCategory ? std::optional(toRaw(*suggestedCategory)) : std::nullopt)},
            {"suggestedTags", QJsonArray::fromStringList(suggestedTags)},
            {"suggestedDetails", optionalJson(suggestedDetails)},
            {"qualityScore", qualityScore},
            {"motionScore", motionScore},
            {"qualityFlags", flags},
            {"sourceConfidence", toRaw(sourceConfidence)},
            {"visionBestGuess", QJsonArray::fromStringList(visionBestGuess)},
            {"visionEntities", QJsonArray::fromStringList(visionEntities)},
            {"visionError", optionalJson(visionError)},
            {"recommendation", recommendationText(recommendation)}};
}

AIReviewResult AIReviewResult::fromJson(const QJsonObject& json)
{
    AIReviewResult result;
    for (const QJsonValue& match : json.value("sourceMatches").toArray()) {
        result.sourceMatches << SourceMatch::fromJson(match.toObject());
    }
    if (json.value("canonicalSource").isObject()) {
        result.canonicalSource = SourceMatch::fromJson(json.value("canonicalSource").toObject());
    }
    result.suggestedTitle = optionalText(json.value("suggestedTitle"));
    result.suggestedCategory = fromRaw<VistrelCategory>(json.value("suggestedCategory").toString());
    result.suggestedTags = texts(json.value("suggestedTags"));
    result.suggestedDetails = optionalText(json.value("suggestedDetails"));
    result.qualityScore = json.value("qualityScore").toInteger(result.qualityScore);
    result.motionScore = json.value("motionScore").toDouble(result.motionScore);
    for (const QString& raw : texts(json.value("qualityFlags"))) {
        if (const std::optional<QualityFlag> flag = fromRaw<QualityFlag>(raw);
            flag && !result.qualityFlags.contains(*flag)) {
            result.qualityFlags << *flag;
        }
    }
    result.sourceConfidence = fromRaw<SourceConfidence>(json.value("sourceConfidence").toString())
                                  .value_or(result.sourceConfidence);
    result.visionBestGuess = texts(json.value("visionBestGuess"));
    result.visionEntities = texts(json.value("visionEntities"));
    result.visionError = optionalText(json.value("visionError"));
    if (json.value("recommendation").toString() ==
        recommendationText(ReviewRecommendation::pendingRejection)) {
        result.recommendation = ReviewRecommendation::pendingRejection;
    }
    return result;
}
