#include "CatalogAdminTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using Definition = CatalogAdminService::SectionDefinition;
using Matcher = Definition::Matcher;

class CatalogSectionTest : public CatalogAdminTest {};

TEST_F(CatalogSectionTest, PagesNameEverySectionOnceAndOnlyTheBasePageShowsTrending)
{
    const QList<Definition> sections = service_->sectionDefinitions();
    const QList<CatalogAdminService::PageDefinition> pages = service_->pageDefinitions();
    ASSERT_EQ(sections.size(), 17);
    ASSERT_EQ(pages.size(), 9);

    QHash<QString, int> definitionsByID;
    for (const Definition& section : sections) {
        ++definitionsByID[section.identifier];
        EXPECT_EQ(section.limit, 40);
        EXPECT_NE(section.matcher.kind, Matcher::Kind::newest) << section.identifier.toStdString();
        EXPECT_EQ(section.browseQuery.has_value(), section.matcher.kind != Matcher::Kind::trending);
    }
    QSet<QString> named;
    for (const CatalogAdminService::PageDefinition& page : pages) {
        EXPECT_TRUE(page.localizedTitleKey.isEmpty());
        for (const QString& section : page.sectionIdentifiers) {
            EXPECT_EQ(definitionsByID.value(section), 1) << section.toStdString();
            named.insert(section);
            if (section == "discover_trending") {
                EXPECT_EQ(page.identifier, "discover_base");
            }
        }
    }
    EXPECT_EQ(named.size(), sections.size());
    EXPECT_TRUE(pages[0].matchingInterests.isEmpty());
    EXPECT_EQ(pages[0].sectionIdentifiers, QStringList{"discover_trending"});

    QStringList titles;
    for (const CatalogAdminService::PageDefinition& page : pages) {
        titles.append(page.title);
    }
    EXPECT_EQ(titles, QStringList({"Discover", "Cute", "Anime", "Gaming", "Fantasy", "Sci-Fi", "Nature",
                                   "Abstract", "Technology"}));
    EXPECT_EQ(sections[16].browseQuery->route(),
              "/browse?keyword=frutiger%20aero&keyword=y2k&keyword=aquarium");
    EXPECT_EQ(sections[9].browseQuery->route(), "/browse?category=sci-fi");
}

VistrelRecord made(const QString& name, const QStringList& keywords,
                   const std::optional<QString>& category = {}, const QStringList& tags = {})
{
    VistrelRecord record(name);
    record.setKeywords(keywords);
    record.setCategoryIdentifier(category);
    record.setTags(tags);
    return record;
}

TEST_F(CatalogSectionTest, MatchersAndHeroOrder)
{
    const Definition animals{"Animals", "discover_animals", Matcher::byCategory("animals"), 40, "regular", {},
                             4};
    const Definition space{"Space", "discover_space", Matcher::byKeywords({"space"}), 40, "regular", {}, 11};
    const Definition girls{
        "Anime Girl", "discover_anime_girl", Matcher::byKeywords({"Anime Girl"}), 40, "regular", {}, 7};
    const Definition trending{"Trending", "discover_trending", Matcher::trending(), 40, "hero", {}, 0};
    const Definition newest{"New", "new", Matcher::newest(), 2, "regular", {}, 0};
    const Definition twoAnimals{
        "Animals", "discover_animals", Matcher::byCategory("animals"), 2, "regular", {}, 4};

    QList<VistrelRecord> eleven;
    for (int i = 0; i < 10; ++i) {
        eleven.append(made(QStringLiteral("t%1").arg(i), {"city"}));
    }
    const QList<VistrelRecord> elevenWithHero = eleven + QList{made("hero", {"Landscapes"})};
    const QList<VistrelRecord> tenWithHero = eleven.mid(0, 9) + QList{made("hero", {"landscape"})};

    struct Case {
        const char* name;
        Definition definition;
        QList<VistrelRecord> from;
        QSet<QString> excluded;
        QList<VistrelRecord> trending;
        QStringList expected;
    };
    const QList<Case> cases{
        {"category in any case",
         animals,
         {made("a", {}, "ANIMALS"), made("b", {}, std::nullopt), made("c", {}, "Animals"),
          made("d", {}, "nature")},
         {},
         {},
         {"a", "c"}},
        {"keyword prefix, title and tags not read",
         space,
         {made("ship", {"spaceship"}), made("tagged", {}, {}, {"space"}), made("plain", {"Space"})},
         {},
         {},
         {"ship", "plain"}},
        {"a phrase matches only a keyword beginning with it",
         girls,
         {made("split", {"anime", "girl"}), made("girls", {"anime girls"})},
         {},
         {},
         {"girls"}},
        {"the excluded are left out of other sections",
         animals,
         {made("x", {}, "animals"), made("y", {}, "animals")},
         {"x"},
         {},
         {"y"}},
        {"the anime-girl section takes the excluded", girls, {made("x", {"anime girl"})}, {"x"}, {}, {"x"}},
        {"newest takes the first, excluded too",
         newest,
         {made("x", {}), made("y", {}), made("z", {})},
         {"x"},
         {},
         {"x", "y"}},
        {"limit",
         twoAnimals,
         {made("a", {}, "animals"), made("b", {}, "animals"), made("c", {}, "animals")},
         {},
         {},
         {"a", "b"}},
        {"trending leaves out the excluded", trending, {}, {"t1"}, eleven.mid(0, 3), {"t0", "t2"}},
        {"ten trending keep their order", trending, {}, {}, tenWithHero, names(tenWithHero)},
        {"an eleventh preferred record moves to the front",
         trending,
         {},
         {},
         elevenWithHero,
         QStringList{"hero"} + names(eleven)},
        {"a token must begin with the term",
         trending,
         {},
         {},
         eleven + QList{made("wild", {"wildlandscape"})},
         names(eleven) + QStringList{"wild"}},
    };
    for (const Case& one : cases) {
        QSet<CloudRecordID> excluded;
        for (const QString& name : one.excluded) {
            excluded.insert(CloudRecordID{name});
        }
        EXPECT_EQ(names(service_->records(one.definition, one.from, excluded, one.trending)), one.expected)
            << one.name;
    }

    // Three preferred records at most, by tag and category too, in their own order.
    QList<VistrelRecord> many = eleven;
    many.append(made("p1", {}, std::nullopt, {"Nature walk"}));
    many.append(made("p2", {}, "abstract"));
    many.append(made("p3", {"sunny-landscape"}));
    many.append(made("p4", {"nature"}));
    EXPECT_EQ(names(service_->heroOrderedRecords(many)),
              QStringList({"p1", "p2", "p3"}) + names(eleven) + QStringList{"p4"});
}

TEST_F(CatalogSectionTest, ASectionListsTheRecordsWithTitleAndThumbnailAsDecodableItems)
{
    const QList<VistrelRecord> records{
        vistrel({.name = "a", .title = "Alpha"}),
        vistrel({.name = "untitled", .title = QString()}),
        vistrel({.name = "empty", .title = ""}),
        vistrel({.name = "bare", .title = "No thumbnail", .thumbnail = false}),
        vistrel({.name = "b", .title = "Beta", .preview = false}),
    };
    const ShelfSectionRecord section = awaitTask(service_->buildCatalogSection("discover_x", records));
    EXPECT_EQ(section.recordID().recordName, "discover_x");
    EXPECT_EQ(section.identifier(), "discover_x");
    EXPECT_EQ(names(section.vistrels()), QStringList({"a", "b"}));
    const QList<VistrelCatalogItem> items = section.catalogItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].vistrelId, "a");
    EXPECT_EQ(items[0].title, "Alpha");
    EXPECT_EQ(items[0].thumbnailId, "a-thumbnail");
    EXPECT_EQ(items[0].previewId, "a-preview");
    EXPECT_EQ(items[0].version, 1);
    EXPECT_FALSE(items[1].previewId);
    ASSERT_TRUE(items[1].vistrelRecord());
    EXPECT_EQ(items[1].vistrelRecord()->title(), "Beta");

    const ShelfSectionRecord empty = awaitTask(service_->buildCatalogSection("discover_y", {}));
    EXPECT_TRUE(empty.vistrels().isEmpty());
    EXPECT_FALSE(empty.items());
    EXPECT_EQ(loggedCount("Built section has no items."), 1);

    signOut();
    try {
        awaitTask(service_->buildCatalogSection("discover_z", records));
        ADD_FAILURE() << "built without an account";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
    }
}

TEST(CatalogUpsertReferenceTest, PagesKeepTheirPlaceAndNewOnesFollowTheDefinitionOrder)
{
    const QStringList order{"base", "cute", "anime", "gaming"};
    const auto refs = [](const QStringList& names) {
        QList<CloudReference> result;
        for (const QString& name : names) {
            result.append(CloudReference{CloudRecordID{name}});
        }
        return result;
    };
    struct Case {
        const char* name;
        QString page;
        QStringList listed;
        QStringList expected;
    };
    const Case cases[] = {
        {"listed keeps its place", "anime", {"gaming", "anime", "base"}, {"gaming", "anime", "base"}},
        {"before a later managed page",
         "cute",
         {"base", "anime", "gaming"},
         {"base", "cute", "anime", "gaming"}},
        {"before an unmanaged page",
         "cute",
         {"base", "custom", "anime"},
         {"base", "cute", "custom", "anime"}},
        {"at the end", "gaming", {"base", "cute"}, {"base", "cute", "gaming"}},
        {"into an empty list", "cute", {}, {"cute"}},
        {"unmanaged goes last", "custom", {"base", "other"}, {"base", "other", "custom"}},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(CatalogAdminService::upsertReference(CloudReference{CloudRecordID{one.page}}, one.page,
                                                       refs(one.listed), order),
                  refs(one.expected))
            << one.name;
    }
}

} // namespace
