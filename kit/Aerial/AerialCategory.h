#pragma once

#include "AerialSubcategory.h"

#include <QList>

// One category of the wallpaper settings in "entries.json".
struct AerialCategory {
    QString id;
    qint64 preferredOrder = 0;
    QString previewImage;
    QString localizedNameKey;
    QString representativeAssetID;
    QString localizedDescriptionKey;
    QList<AerialSubcategory> subcategories;

    static AerialCategory fromJson(const AerialJSONValue& value, const QString& codingPath = {});
    AerialJSONValue toJson() const;
    bool operator==(const AerialCategory&) const = default;
};
