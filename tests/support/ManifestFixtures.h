#pragma once

#include <QByteArray>

// Catalogs in the shapes the system writes, for the manifest tables.
namespace ManifestFixtures {

inline QByteArray systemAsset(const char* id, const char* extra = "")
{
    return QByteArray(R"({"localizedNameKey":"Sea )") + id + R"(","shotID":"SHOT_)" + id +
           R"(","showInTopLevel":true,"preferredOrder":3,"pointsOfInterest":{"0":"P"},"previewImage":"https://a/p.jpg",)"
           R"("accessibilityLabel":"Sea","id":")" +
           id +
           R"(","includeInShuffle":false,"subcategories":["S1"],"categories":["C1"],"url-4K-SDR-240FPS":"https://a/v.mov")" +
           extra + "}";
}

inline QByteArray productAsset(const char* id)
{
    return QByteArray(
               R"({"localizedNameKey":"Mine","shotID":"CUSTOM_X","showInTopLevel":true,"preferredOrder":0,)"
               R"("pointsOfInterest":{"0":"CUSTOM_X_0"},"previewImage":"file:///t.png","accessibilityLabel":"Mine",)"
               R"("id":")") +
           id +
           R"(","includeInShuffle":true,"subcategories":["AE000000-0000-4000-8000-000000000002"],)"
           R"("categories":["AE000000-0000-4000-8000-000000000001"],"url-4K-SDR-240FPS":"file:///v.mov"})";
}

inline const QByteArray systemCategory =
    R"({"id":"C1","preferredOrder":2,"localizedNameKey":"Landscape","subcategories":[{"id":"S1","combineVariants":false}]})";
inline const QByteArray productCategory =
    R"({"id":"AE000000-0000-4000-8000-000000000001","preferredOrder":0,"localizedNameKey":"Vistrel",)"
    R"("subcategories":[{"id":"AE000000-0000-4000-8000-000000000002"}]})";

inline QByteArray catalog(const QByteArray& assets, const QByteArray& categories,
                          const QByteArray& rootExtra = "")
{
    return R"({"localizationVersion":"26.1","initialAssetCount":7,"assets":[)" + assets +
           R"(],"categories":[)" + categories + R"(],"version":4)" + rootExtra + "}";
}

inline QByteArray systemOnly()
{
    return catalog(systemAsset("sys-1") + "," + systemAsset("sys-2"), systemCategory);
}

} // namespace ManifestFixtures
