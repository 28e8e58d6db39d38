#pragma once

#include "AerialAsset.h"
#include "AerialCategory.h"

#include <QByteArray>

// The typed form of an aerial store's "entries.json". Every root member is required.
struct AerialManifest {
    QString localizationVersion;
    qint64 initialAssetCount = 0;
    QList<AerialAsset> assets;
    QList<AerialCategory> categories;
    qint64 version = 0;

    // Throws DecodingError for text that is not JSON or lacks a required member.
    static AerialManifest decode(const QByteArray& json);
    static AerialManifest fromJson(const AerialJSONValue& value);
    AerialJSONValue toJson() const;
    // Pretty-printed, "/" unescaped, members in coding order.
    QByteArray encode() const;

    // The assets whose categories name `categoryID`, in file order.
    QList<AerialAsset> assetsInCategory(const QString& categoryID) const;
    bool operator==(const AerialManifest&) const = default;
};
