#pragma once

#include "CKTypedModel.h"

// One still image of a vistrel or submission, in a record of its own.
class ThumbnailRecord final : public CKTypedModel<ThumbnailRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("Thumbnail"); }

    struct Fields {
        static inline const OptionalRecordValue<CloudAsset> image{QStringLiteral("image")};
    };

    QList<const RecordField*> fields() const override { return {&Fields::image}; }

    // The HEIC image file.
    std::optional<CloudAsset> image() const { return get(Fields::image); }
    void setImage(const std::optional<CloudAsset>& value) { set(Fields::image, value); }
};
