#pragma once

#include "CKTypedModel.h"

// The trending vistrels of one ISO week, named e.g. "trending-history-2025-W07".
class TrendingHistoryRecord final : public CKTypedModel<TrendingHistoryRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("TrendingHistory"); }

    struct Fields {
        static inline const RecordValue<QList<CloudReference>> vistrels{QStringLiteral("vistrels"), {}};
    };

    QList<const RecordField*> fields() const override { return {&Fields::vistrels}; }

    QList<CloudReference> vistrels() const { return get(Fields::vistrels); }
    void setVistrels(const QList<CloudReference>& value) { set(Fields::vistrels, value); }
};
