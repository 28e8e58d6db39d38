#pragma once

#include "AerialJSONValue.h"

#include <QString>
#include <optional>

// One subcategory inside a category of "entries.json".
struct AerialSubcategory {
    QString previewImage;
    qint64 preferredOrder = 0;
    QString representativeAssetID;
    QString id;
    QString localizedNameKey;
    QString localizedDescriptionKey;
    std::optional<bool> combineVariants;

    static AerialSubcategory fromJson(const AerialJSONValue& value, const QString& codingPath = {});
    AerialJSONValue toJson() const;
    bool operator==(const AerialSubcategory&) const = default;
};
