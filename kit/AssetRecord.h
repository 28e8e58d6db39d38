#pragma once

#include "CKTypedModel.h"

// A record that carries one file: a vistrel's or submission's video, or a preview clip.
class AssetRecord final : public CKTypedModel<AssetRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Asset"); }

    struct Fields {
        static inline const OptionalRecordValue<CloudAsset> resource{QStringLiteral("resource")};
    };

    QList<const RecordField*> fields() const override { return {&Fields::resource}; }

    std::optional<CloudAsset> resource() const { return get(Fields::resource); }
    void setResource(const std::optional<CloudAsset>& value) { set(Fields::resource, value); }
};
