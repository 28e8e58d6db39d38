/*
 * Feeds hand-made pages of shelves to the section builder and checks which shelves survive, in
 * what order and with which cards. Pages are first filtered by the user's interests, then blocked
 * cards go, the leading shelf gives its first ten cards to the hero, and cards already shown
 * earlier are removed from later shelves. A shelf left with fewer than ten cards is dropped. Small
 * helpers make cards with predictable ids, so an expected id tells exactly where a cut was made.
 */
#include "DiscoverSectionBuilder.h"

#include <gtest/gtest.h>

namespace {

// Ids run from prefix plus from up to prefix plus from + count - 1, so cards("b", 14, 16) gives
// b16 to b29. Calls with the same prefix and overlapping ranges therefore produce the same
// vistrels, which the duplicate tests rely on.
QList<VistrelCatalogItem> cards(const QString& prefix, int count, int from = 0)
{
    QList<VistrelCatalogItem> list;
    for (int index = from; index < from + count; ++index) {
        const QString id = prefix + QString::number(index);
        list.append(VistrelCatalogItem(id, id, QStringLiteral("t-") + id, 1));
    }
    return list;
}

// The record name is set on each shelf made here, so its section key is "record:rec-" plus the
// identifier. Two shelves with the same identifier thus collide on their key, even when their
// cards differ.
DiscoverShelfInput shelf(const QString& identifier, const QList<VistrelCatalogItem>& items)
{
    return {QStringLiteral("rec-") + identifier,
            identifier,
            QStringLiteral("Shelf ") + identifier,
            QStringLiteral("browse?keywords=") + identifier,
            std::nullopt,
            items};
}

// The default lookup finds no record for a card, and a card without a record cannot be hidden by
// tags or keywords, so tests that leave it out see no blocking.
DiscoverSections build(
    const QList<DiscoverPageInput>& pages, const QSet<QString>& interests = {},
    const QSet<QString>& blocked = {},
    const DiscoverSectionBuilder::RecordLookup& record = [](const VistrelCatalogItem&) {
        return std::optional<VistrelRecord>();
    })
{
    return DiscoverSectionBuilder::build(pages, interests, blocked, record);
}

QStringList ids(const QList<VistrelCatalogItem>& items)
{
    QStringList list;
    for (const VistrelCatalogItem& item : items) {
        list.append(item.vistrelId);
    }
    return list;
}

} // namespace

TEST(DiscoverSectionBuilder, PagesAreKeptByTheirInterests)
{
    struct Case {
        std::optional<QString> identifier;
        std::optional<QString> matching;
        QSet<QString> user;
        bool shown;
    };
    // The matching text is split at commas and trimmed, and one shared interest is enough: "anime,
    // cute" is shown to a user with cute. The comparison respects case, so "Anime" does not match
    // anime. A list with nothing left after trimming, such as " , ", restricts nobody. Without a
    // matching text the identifier decides: the scifi suffix stands for the interest sci-fi,
    // whereas the unrecognised suffix sci-fi leaves the page open to everyone.
    const QList<Case> cases{
        {std::nullopt, QStringLiteral("anime, cute"), {"cute"}, true},
        {std::nullopt, QStringLiteral("Anime"), {"anime"}, false},
        {std::nullopt, QStringLiteral(" , "), {}, true},
        {std::nullopt, QStringLiteral("anime"), {}, false},
        {QStringLiteral("discover_interest_scifi"), std::nullopt, {"sci-fi"}, true},
        {QStringLiteral("discover_interest_scifi"), std::nullopt, {"cute"}, false},
        {QStringLiteral("discover_interest_sci-fi"), std::nullopt, {"cute"}, true},
        {QStringLiteral("discover_interest_scifi"), QString(), {"cute"}, false},
        {QStringLiteral("discover_home"), std::nullopt, {}, true},
    };
    for (const Case& item : cases) {
        const DiscoverPageInput page{item.identifier, item.matching, {}};
        EXPECT_EQ(DiscoverSectionBuilder::isPageShown(page, item.user), item.shown)
            << item.identifier.value_or("-").toStdString() << " "
            << item.matching.value_or("-").toStdString();
    }
}

TEST(DiscoverSectionBuilder, SectionKeysFollowTheFirstFieldPresent)
{
    const QList<VistrelCatalogItem> four = cards(QStringLiteral("x"), 4);
    struct Case {
        DiscoverShelfInput shelf;
        QString key;
    };
    // The order of preference is record name, identifier, route, and an empty string is passed
    // over just like a missing value. With none of them, the key is built from the title, the
    // first three card ids at most, and the card count, as in "section:Top|x0,x1,x2|4".
    const QList<Case> cases{
        {{QStringLiteral("r1"), QStringLiteral("i1"), "Top", QStringLiteral("d1"), {}, four}, "record:r1"},
        {{QString(), QStringLiteral("i1"), "Top", QStringLiteral("d1"), {}, four}, "identifier:i1"},
        {{std::nullopt, QString(), "Top", QStringLiteral("d1"), {}, four}, "route:d1"},
        {{std::nullopt, std::nullopt, "Top", QString(), {}, four}, "section:Top|x0,x1,x2|4"},
        {{std::nullopt, std::nullopt, "Two", std::nullopt, {}, four.mid(0, 2)}, "section:Two|x0,x1|2"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(DiscoverSectionBuilder::sectionKey(item.shelf, item.shelf.items), item.key);
    }
}

TEST(DiscoverSectionBuilder, TheTrendingShelfLeadsAndFeedsTheHero)
{
    struct Case {
        int trendingCount;
        int shelfCount; // -1: dropped
    };
    // The hero takes t0 to t9, so 25 cards leave 15 for the shelf and 20 leave exactly the minimum
    // of 10. With 19 only 9 remain and the shelf goes, although its cards still fill the hero.
    for (const Case& item : QList<Case>{{25, 15}, {19, -1}, {20, 10}}) {
        // The trending shelf sits on the second page on purpose: it must come first whatever its
        // place in the input.
        const QList<DiscoverPageInput> pages{
            {std::nullopt, std::nullopt, {shelf("calm", cards("c", 12))}},
            {std::nullopt, std::nullopt, {shelf("discover_trending", cards("t", item.trendingCount))}}};
        const DiscoverSections built = build(pages);
        EXPECT_EQ(built.heroCatalogItems.size(), 10);
        EXPECT_EQ(ids(built.heroCatalogItems).first(), QStringLiteral("t0"));
        EXPECT_EQ(built.heroEyebrowTitle, QStringLiteral("Shelf discover_trending"));
        if (item.shelfCount < 0) {
            ASSERT_EQ(built.sections.size(), 1);
            EXPECT_EQ(built.sections.first().identifier, QStringLiteral("calm"));
        } else {
            ASSERT_EQ(built.sections.size(), 2);
            EXPECT_EQ(built.sections.first().identifier, QStringLiteral("discover_trending"));
            EXPECT_EQ(built.sections.first().items.size(), item.shelfCount);
            EXPECT_EQ(built.sections.first().items.first().vistrelId, QStringLiteral("t10"));
        }
        // The route of a dropped shelf stays in the map.
        EXPECT_TRUE(built.sectionToRouteMap.contains(QStringLiteral("record:rec-discover_trending")));
    }
}

TEST(DiscoverSectionBuilder, ShelvesAreCappedOrderedDeduplicatedAndDroppedWhenShort)
{
    // The newest shelf is listed first yet must end up last, with its 40 cards cut to 30. The
    // overlap shelf holds b16 to b29, all of which the first "big" shelf already shows.
    const QList<DiscoverPageInput> pages{
        {std::nullopt,
         std::nullopt,
         {shelf("discover_new", cards("n", 40)), shelf("big", cards("b", 30)), shelf("ten", cards("e", 10)),
          shelf("nine", cards("i", 9)), shelf("big", cards("z", 12)), shelf("overlap", cards("b", 14, 16))}}};
    const DiscoverSections built = build(pages);
    QStringList order;
    QList<qsizetype> sizes;
    for (const VistrelSection& section : built.sections) {
        order.append(*section.identifier);
        sizes.append(section.items.size());
    }
    // No trending shelf: the first shelf in order ("big") feeds the hero and keeps the 20 after it; the
    // newest goes last with 30; "nine" is too short; the second "big" shares the first one's key;
    // "overlap" has only cards shown before.
    EXPECT_EQ(order, (QStringList{"big", "ten", "discover_new"}));
    EXPECT_EQ(sizes, (QList<qsizetype>{20, 10, 30}));
    EXPECT_EQ(built.sections.first().items.first().vistrelId, QStringLiteral("b10"));
    EXPECT_EQ(ids(built.heroCatalogItems).first(), QStringLiteral("b0"));
    EXPECT_EQ(built.sections.first().style, QStringLiteral("regular"));
}

TEST(DiscoverSectionBuilder, AVistrelShowsOnlyInItsFirstShelf)
{
    const QList<VistrelCatalogItem> shared = cards("s", 1);
    // The lead shelf has exactly ten cards, so the hero uses it up and it disappears as a section.
    // Without it, shelf one would feed the hero and lose its own first cards, s0 among them. Shelf
    // two drops from 11 cards to 10 once s0 is taken out and so just survives.
    const QList<DiscoverPageInput> pages{
        {std::nullopt,
         std::nullopt,
         {shelf("lead", cards("h", 10)), shelf("one", shared + cards("a", 10)),
          shelf("two", shared + cards("b", 10))}}};
    const DiscoverSections built = build(pages);
    ASSERT_EQ(built.sections.size(), 2);
    EXPECT_TRUE(ids(built.sections[0].items).contains(QStringLiteral("s0")));
    EXPECT_FALSE(ids(built.sections[1].items).contains(QStringLiteral("s0")));
    // When that first shelf is dropped, the vistrel shows nowhere.
    const QList<DiscoverPageInput> dropped{
        {std::nullopt,
         std::nullopt,
         {shelf("lead", cards("h", 10)), shelf("one", shared + cards("a", 5)),
          shelf("two", shared + cards("b", 10))}}};
    const DiscoverSections second = build(dropped);
    ASSERT_EQ(second.sections.size(), 1);
    EXPECT_FALSE(ids(second.sections[0].items).contains(QStringLiteral("s0")));
    EXPECT_EQ(second.sections[0].items.size(), 10);
}

TEST(DiscoverSectionBuilder, BlockedTagsAndKeywordsHideCardsWhateverTheirCase)
{
    QList<VistrelCatalogItem> items = cards("c", 12);
    const auto record = [](const VistrelCatalogItem& item) -> std::optional<VistrelRecord> {
        VistrelRecord vistrel(item.vistrelId);
        if (item.vistrelId == QStringLiteral("c0")) {
            vistrel.setTags({QStringLiteral("Anime Girl")});
        }
        if (item.vistrelId == QStringLiteral("c1")) {
            vistrel.setKeywords({QStringLiteral("anime girl")});
        }
        if (item.vistrelId == QStringLiteral("c2")) {
            return std::nullopt; // no readable record: stays
        }
        return vistrel;
    };
    const QList<DiscoverPageInput> pages{{std::nullopt, std::nullopt, {shelf("calm", items)}}};
    // With the block set, c0 goes by its tag despite the capitals and c1 by its keyword, so the
    // hero starts at c2. The ten cards that remain are just enough to fill it. The empty set is
    // the control: the same records hide nothing.
    const QList<std::tuple<QSet<QString>, QStringList>> cases{
        {{"anime girl"}, {"c2", "c3"}},
        {{}, {"c0", "c1"}},
    };
    for (const auto& [blocked, firstHero] : cases) {
        const DiscoverSections built = build(pages, {}, blocked, record);
        EXPECT_EQ(ids(built.heroCatalogItems).mid(0, 2), firstHero);
    }
}

TEST(DiscoverSectionBuilder, NoShelvesGiveNoHero)
{
    const DiscoverSections built =
        build({{std::nullopt, QStringLiteral("anime"), {shelf("discover_trending", cards("t", 25))}}});
    EXPECT_TRUE(built.sections.isEmpty());
    EXPECT_TRUE(built.heroCatalogItems.isEmpty());
    EXPECT_FALSE(built.heroEyebrowTitle);
}
