/*
 * Turns a preview clip into its text key and back, telling the two kinds apart by prefix.
 */
#include "DiscoverHeroPreviewAsset.h"

QString DiscoverHeroPreviewAsset::assetID() const
{
    return (kind == Kind::large ? QStringLiteral("large:") : QStringLiteral("standard:")) + name;
}

std::optional<DiscoverHeroPreviewAsset> DiscoverHeroPreviewAsset::fromAssetID(const QString& assetID)
{
    if (assetID.startsWith(QStringLiteral("large:"))) {
        // Drops the six characters of the prefix, so "large:big3" gives big3.
        return large(assetID.mid(6));
    }
    if (assetID.startsWith(QStringLiteral("standard:"))) {
        return standard(assetID.mid(9));
    }
    return std::nullopt;
}
