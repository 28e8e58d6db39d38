#pragma once

#include "CKTypedModel.h"
#include "VistrelFormat.h"
#include "VistrelMediaModel.h"
#include "VistrelResolution.h"

// One published vistrel of the community catalog (record type "Vistrel").
class VistrelRecord final : public CKTypedModel<VistrelRecord, VistrelMediaModel> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Vistrel"); }

    struct Fields : VistrelMediaModel::Fields {
        static inline const OptionalRecordValue<QString> title{QStringLiteral("title")};
        static inline const OptionalRecordValue<CloudReference> submission{QStringLiteral("submission")};
        static inline const RecordValue<QList<QString>> colors{QStringLiteral("colors"), {}};
        static inline const RecordValue<QList<QString>> keywords{QStringLiteral("keywords"), {}};
        static inline const RecordValue<qint64> popularityScore{QStringLiteral("popularityScore"), 0};
        static inline const OptionalRecordValue<QString> resolutionTier{QStringLiteral("resolutionTier")};
        static inline const OptionalRecordValue<double> aspectRatio{QStringLiteral("aspectRatio")};
        static inline const OptionalRecordValue<QString> motionLevel{QStringLiteral("motionLevel")};
        static inline const OptionalRecordValue<qint64> qualityScore{QStringLiteral("qualityScore")};
    };

    QList<const RecordField*> fields() const override;

    std::optional<QString> title() const { return get(Fields::title); }
    void setTitle(const std::optional<QString>& value) { set(Fields::title, value); }
    // The "Submission" record this vistrel was published from.
    std::optional<CloudReference> submission() const { return get(Fields::submission); }
    void setSubmission(const std::optional<CloudReference>& value) { set(Fields::submission, value); }
    // Names of the dominant colours.
    QList<QString> colors() const { return get(Fields::colors); }
    void setColors(const QList<QString>& value) { set(Fields::colors, value); }
    // Lower-case search terms; searches match their prefixes.
    QList<QString> keywords() const { return get(Fields::keywords); }
    void setKeywords(const QList<QString>& value) { set(Fields::keywords, value); }
    // Library count plus twice the favourites count.
    qint64 popularityScore() const { return get(Fields::popularityScore); }
    void setPopularityScore(qint64 value) { set(Fields::popularityScore, value); }
    // A raw `VistrelResolution` string stored on approval.
    std::optional<QString> resolutionTier() const { return get(Fields::resolutionTier); }
    void setResolutionTier(const std::optional<QString>& value) { set(Fields::resolutionTier, value); }
    // Width over height; when present it decides the format.
    std::optional<double> aspectRatio() const { return get(Fields::aspectRatio); }
    void setAspectRatio(const std::optional<double>& value) { set(Fields::aspectRatio, value); }
    // "static", "slow", "medium" or "dynamic".
    std::optional<QString> motionLevel() const { return get(Fields::motionLevel); }
    void setMotionLevel(const std::optional<QString>& value) { set(Fields::motionLevel, value); }
    std::optional<qint64> qualityScore() const { return get(Fields::qualityScore); }
    void setQualityScore(const std::optional<qint64>& value) { set(Fields::qualityScore, value); }

    // Derived from the stored dimensions; the stored tier is not consulted.
    std::optional<VistrelResolution> computedResolution() const;
    // From the stored aspect ratio, or else from the dimensions.
    std::optional<VistrelFormat> computedFormat() const;
    // Width over height; the stored aspect ratio is not consulted.
    std::optional<double> computedAspectRatio() const;
    // The tier's raw string, "Unknown" without dimensions, or e.g. "640×480".
    QString resolutionLabel() const;
};
