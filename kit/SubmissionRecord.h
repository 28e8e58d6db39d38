#pragma once

#include "CKTypedModel.h"
#include "VistrelMediaModel.h"

// A vistrel a user sent in for publication, with its moderation state.
class SubmissionRecord final : public CKTypedModel<SubmissionRecord, VistrelMediaModel> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Submission"); }

    struct Fields : VistrelMediaModel::Fields {
        static inline const RecordValue<QString> title{QStringLiteral("title"), QString()};
        static inline const OptionalRecordValue<CloudReference> vistrel{QStringLiteral("vistrel")};
        static inline const RecordValue<QString> status{QStringLiteral("status"), QString()};
        static inline const OptionalRecordValue<QString> rejectionReason{QStringLiteral("rejectionReason")};
    };

    QList<const RecordField*> fields() const override;

    // Unlike the vistrel record's, a missing title reads as empty.
    QString title() const { return get(Fields::title); }
    void setTitle(const QString& value) { set(Fields::title, value); }
    // The published "Vistrel" record, set on approval.
    std::optional<CloudReference> vistrel() const { return get(Fields::vistrel); }
    void setVistrel(const std::optional<CloudReference>& value) { set(Fields::vistrel, value); }
    // A raw `SubmissionStatus` string; empty (no status) when missing.
    QString status() const { return get(Fields::status); }
    void setStatus(const QString& value) { set(Fields::status, value); }
    // A raw `RejectionReason` string, only on a rejected submission.
    std::optional<QString> rejectionReason() const { return get(Fields::rejectionReason); }
    void setRejectionReason(const std::optional<QString>& value) { set(Fields::rejectionReason, value); }
};
