#pragma once

#include "AerialJSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One aerial video of "entries.json". Members the model does not name are dropped on reading;
// "variant" keeps whatever it holds.
struct AerialAsset {
    QString localizedNameKey;
    QString shotID;
    bool showInTopLevel = false;
    qint64 preferredOrder = 0;
    QMap<QString, QString> pointsOfInterest;
    QString previewImage;
    QString accessibilityLabel;
    QString id;
    bool includeInShuffle = false;
    QStringList subcategories;
    QStringList categories;
    QString url4KSDR240FPS;
    std::optional<QString> previewImage900x580;
    std::optional<QString> group;
    std::optional<AerialJSONValue::Object> variant;
    std::optional<QString> videoGravity;

    static AerialAsset fromJson(const AerialJSONValue& value, const QString& codingPath = {});
    // Coded with the video URL first, then the 900x580 preview, then the other members in order.
    AerialJSONValue toJson() const;

    bool belongsToCategory(const QString& categoryID) const { return categories.contains(categoryID); }
    bool operator==(const AerialAsset&) const = default;
};
