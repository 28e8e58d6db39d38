#include "AerialAsset.h"

#include "AerialJSONCoding.h"

using namespace AerialJSONCoding;

AerialAsset AerialAsset::fromJson(const AerialJSONValue& value, const QString& path)
{
    requireObject(value, path);
    AerialAsset asset;
    asset.localizedNameKey = requireString(value, QStringLiteral("localizedNameKey"), path);
    asset.shotID = requireString(value, QStringLiteral("shotID"), path);
    asset.showInTopLevel = requireBool(value, QStringLiteral("showInTopLevel"), path);
    asset.preferredOrder = requireInteger(value, QStringLiteral("preferredOrder"), path);
    {
        const QString poiPath = memberPath(path, QStringLiteral("pointsOfInterest"));
        const AerialJSONValue& points =
            requireObject(requireMember(value, QStringLiteral("pointsOfInterest"), path), poiPath);
        for (const auto& [key, point] : points.members()) {
            asset.pointsOfInterest.insert(key, asString(point, memberPath(poiPath, key)));
        }
    }
    asset.previewImage = requireString(value, QStringLiteral("previewImage"), path);
    asset.accessibilityLabel = requireString(value, QStringLiteral("accessibilityLabel"), path);
    asset.id = requireString(value, QStringLiteral("id"), path);
    asset.includeInShuffle = requireBool(value, QStringLiteral("includeInShuffle"), path);
    asset.subcategories = asStringList(requireMember(value, QStringLiteral("subcategories"), path),
                                       memberPath(path, QStringLiteral("subcategories")));
    asset.categories = asStringList(requireMember(value, QStringLiteral("categories"), path),
                                    memberPath(path, QStringLiteral("categories")));
    asset.url4KSDR240FPS = requireString(value, QStringLiteral("url-4K-SDR-240FPS"), path);
    asset.previewImage900x580 = optionalString(value, QStringLiteral("previewImage-900x580"), path);
    asset.group = optionalString(value, QStringLiteral("group"), path);
    if (const AerialJSONValue* variant = optionalMember(value, QStringLiteral("variant"))) {
        asset.variant = requireObject(*variant, memberPath(path, QStringLiteral("variant"))).members();
    }
    asset.videoGravity = optionalString(value, QStringLiteral("videoGravity"), path);
    return asset;
}

AerialJSONValue AerialAsset::toJson() const
{
    AerialJSONValue::Object members;
    members.emplace_back(QStringLiteral("url-4K-SDR-240FPS"), url4KSDR240FPS);
    if (previewImage900x580) {
        members.emplace_back(QStringLiteral("previewImage-900x580"), *previewImage900x580);
    }
    AerialJSONValue points = AerialJSONValue::object();
    for (auto it = pointsOfInterest.cbegin(); it != pointsOfInterest.cend(); ++it) {
        points.set(it.key(), it.value());
    }
    members.emplace_back(QStringLiteral("localizedNameKey"), localizedNameKey);
    members.emplace_back(QStringLiteral("shotID"), shotID);
    members.emplace_back(QStringLiteral("showInTopLevel"), showInTopLevel);
    members.emplace_back(QStringLiteral("preferredOrder"), preferredOrder);
    members.emplace_back(QStringLiteral("pointsOfInterest"), std::move(points));
    members.emplace_back(QStringLiteral("previewImage"), previewImage);
    members.emplace_back(QStringLiteral("accessibilityLabel"), accessibilityLabel);
    members.emplace_back(QStringLiteral("id"), id);
    members.emplace_back(QStringLiteral("includeInShuffle"), includeInShuffle);
    members.emplace_back(QStringLiteral("subcategories"), stringArray(subcategories));
    members.emplace_back(QStringLiteral("categories"), stringArray(categories));
    if (group) {
        members.emplace_back(QStringLiteral("group"), *group);
    }
    if (variant) {
        members.emplace_back(QStringLiteral("variant"), AerialJSONValue(*variant));
    }
    if (videoGravity) {
        members.emplace_back(QStringLiteral("videoGravity"), *videoGravity);
    }
    return AerialJSONValue(std::move(members));
}
