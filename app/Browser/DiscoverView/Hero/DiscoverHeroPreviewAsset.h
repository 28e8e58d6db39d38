#pragma once

#include <QHash>
#include <QString>
#include <optional>

// Which preview clip of a hero page plays: the large clip or the standard one, by the clip's name.
struct DiscoverHeroPreviewAsset {
    enum class Kind { large, standard };

    Kind kind = Kind::standard;
    QString name;

    static DiscoverHeroPreviewAsset large(const QString& name) { return {Kind::large, name}; }
    static DiscoverHeroPreviewAsset standard(const QString& name) { return {Kind::standard, name}; }

    // "large:<name>" or "standard:<name>": the key of the clip's file and download.
    QString assetID() const;
    // The asset of an asset ID; nothing for any other text.
    static std::optional<DiscoverHeroPreviewAsset> fromAssetID(const QString& assetID);

    bool operator==(const DiscoverHeroPreviewAsset&) const = default;
};

inline size_t qHash(const DiscoverHeroPreviewAsset& asset, size_t seed = 0) noexcept
{
    return qHashMulti(seed, asset.kind == DiscoverHeroPreviewAsset::Kind::large ? 0 : 1, asset.name);
}
