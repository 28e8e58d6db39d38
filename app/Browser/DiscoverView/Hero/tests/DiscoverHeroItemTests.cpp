/*
 * Checks how a hero page is put together from a catalog entry and an optional record, and which
 * texts identify its media. The entry supplies the id, the artwork and the standard clip; the
 * record adds the keywords, the details and possibly a large clip. The media keys matter beyond
 * this type, because the media store compares them to see whether its window has changed.
 */
#include "DiscoverHeroItem.h"

#include <gtest/gtest.h>

namespace {

VistrelRecord record(const QStringList& keywords, const std::optional<QString>& largePreview)
{
    VistrelRecord vistrel(QStringLiteral("v1"));
    vistrel.setKeywords(keywords);
    vistrel.setDetails(QStringLiteral("Calm water"));
    // An empty text still sets a reference, one with an empty name, while nothing leaves the
    // record without a reference. The clip tests need both forms.
    if (largePreview) {
        vistrel.setLargePreview(CloudReference{CloudRecordID{*largePreview}});
    }
    return vistrel;
}

} // namespace

TEST(DiscoverHeroItem, TheTagLineIsTheFirstThreeKeywordsCapitalised)
{
    const VistrelCatalogItem entry(QStringLiteral("v1"), QStringLiteral("Lake"), QStringLiteral("t1"), 3,
                                   QStringLiteral("p1"));
    // The fourth keyword is dropped, and the rest of each word is lowered as well, so "deep SEA"
    // becomes "Deep Sea". No keywords give an empty text without separators.
    const QList<std::tuple<QStringList, QString>> cases{
        {QStringList{"nature", "city", "night", "rain"}, QStringLiteral("Nature · City · Night")},
        {QStringList{"deep SEA"}, QStringLiteral("Deep Sea")},
        {QStringList{}, QString()},
    };
    for (const auto& [keywords, tags] : cases) {
        const DiscoverHeroItem item(entry, record(keywords, std::nullopt));
        EXPECT_EQ(item.tags, tags);
        EXPECT_EQ(item.details, QStringLiteral("Calm water"));
    }
    // Without a record the page still has its id and its clip, since both come from the catalog
    // entry.
    const DiscoverHeroItem bare(entry, std::nullopt);
    EXPECT_EQ(bare.tags, QString());
    EXPECT_EQ(bare.details, QString());
    EXPECT_EQ(bare.id, QStringLiteral("v1"));
    EXPECT_EQ(bare.previewAsset, DiscoverHeroPreviewAsset::standard(QStringLiteral("p1")));
}

TEST(DiscoverHeroItem, TheLargeClipWinsWhenTheRecordNamesOne)
{
    const VistrelCatalogItem withPreview(QStringLiteral("v1"), QStringLiteral("Lake"), QStringLiteral("t1"),
                                         1, QStringLiteral("p1"));
    const VistrelCatalogItem withoutPreview(QStringLiteral("v1"), QStringLiteral("Lake"),
                                            QStringLiteral("t1"), 1);
    EXPECT_EQ(DiscoverHeroItem(withPreview, record({}, QStringLiteral("big"))).previewAsset,
              DiscoverHeroPreviewAsset::large(QStringLiteral("big")));
    // A large clip with an empty name counts as none: the choice falls back to the entry's p1, and
    // to no clip at all when the entry has none either.
    EXPECT_EQ(DiscoverHeroItem(withPreview, record({}, QString())).previewAsset,
              DiscoverHeroPreviewAsset::standard(QStringLiteral("p1")));
    EXPECT_FALSE(DiscoverHeroItem(withoutPreview, record({}, QString())).previewAsset);
    EXPECT_FALSE(DiscoverHeroItem::preferredPreviewAsset(QString(), QString()));
}

TEST(DiscoverHeroItem, MediaKeysNameThePageItsArtworkAndItsClip)
{
    DiscoverHeroItem clip(VistrelCatalogItem(QStringLiteral("a1"), QStringLiteral("A"), QStringLiteral("t1"),
                                             1, QStringLiteral("p1")),
                          std::nullopt);
    const DiscoverHeroItem still(
        VistrelCatalogItem(QStringLiteral("a2"), QStringLiteral("B"), QStringLiteral("t2"), 1), std::nullopt);
    // The parts are page id, artwork id and clip key. A page without a clip keeps the last bar, so
    // the parts stay in the same places.
    EXPECT_EQ(DiscoverHeroItem::mediaSignature({clip, still}), (QStringList{"a1|t1|standard:p1", "a2|t2|"}));
    EXPECT_EQ(DiscoverHeroPreviewAsset::large(QStringLiteral("x")).assetID(), QStringLiteral("large:x"));
    // The name and the default seed are the same on both sides, so only the kind can make the
    // hashes differ.
    EXPECT_NE(qHash(DiscoverHeroPreviewAsset::large(QStringLiteral("x"))),
              qHash(DiscoverHeroPreviewAsset::standard(QStringLiteral("x"))));
    // The views' maps come back as the same pages.
    EXPECT_EQ(DiscoverHeroItem::fromVariant(clip.toVariant()).mediaKey(), clip.mediaKey());
    EXPECT_EQ(DiscoverHeroItem::fromVariant(still.toVariant()).mediaKey(), still.mediaKey());
}
