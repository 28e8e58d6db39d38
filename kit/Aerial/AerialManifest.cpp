#include "AerialManifest.h"

#include "AerialJSONCoding.h"

using namespace AerialJSONCoding;

AerialManifest AerialManifest::decode(const QByteArray& json)
{
    return fromJson(AerialJSONValue::parse(json));
}

AerialManifest AerialManifest::fromJson(const AerialJSONValue& value)
{
    requireObject(value, QString());
    AerialManifest manifest;
    manifest.localizationVersion = requireString(value, QStringLiteral("localizationVersion"), QString());
    manifest.initialAssetCount = requireInteger(value, QStringLiteral("initialAssetCount"), QString());
    const AerialJSONValue& assets = requireMember(value, QStringLiteral("assets"), QString());
    if (!assets.isArray()) {
        mismatch(QStringLiteral("assets"), "Array<AerialAsset>");
    }
    int index = 0;
    for (const AerialJSONValue& asset : assets.elements()) {
        manifest.assets.append(AerialAsset::fromJson(asset, QStringLiteral("assets.Index %1").arg(index++)));
    }
    const AerialJSONValue& categories = requireMember(value, QStringLiteral("categories"), QString());
    if (!categories.isArray()) {
        mismatch(QStringLiteral("categories"), "Array<AerialCategory>");
    }
    index = 0;
    for (const AerialJSONValue& category : categories.elements()) {
        manifest.categories.append(
            AerialCategory::fromJson(category, QStringLiteral("categories.Index %1").arg(index++)));
    }
    manifest.version = requireInteger(value, QStringLiteral("version"), QString());
    return manifest;
}

AerialJSONValue AerialManifest::toJson() const
{
    AerialJSONValue assetArray = AerialJSONValue::array();
    for (const AerialAsset& asset : assets) {
        assetArray.append(asset.toJson());
    }
    AerialJSONValue categoryArray = AerialJSONValue::array();
    for (const AerialCategory& category : categories) {
        categoryArray.append(category.toJson());
    }
    return AerialJSONValue(AerialJSONValue::Object{
        {QStringLiteral("localizationVersion"), localizationVersion},
        {QStringLiteral("initialAssetCount"), initialAssetCount},
        {QStringLiteral("assets"), std::move(assetArray)},
        {QStringLiteral("categories"), std::move(categoryArray)},
        {QStringLiteral("version"), version},
    });
}

QByteArray AerialManifest::encode() const
{
    return toJson().toPrettyJson();
}

QList<AerialAsset> AerialManifest::assetsInCategory(const QString& categoryID) const
{
    QList<AerialAsset> result;
    for (const AerialAsset& asset : assets) {
        if (asset.belongsToCategory(categoryID)) {
            result.append(asset);
        }
    }
    return result;
}
