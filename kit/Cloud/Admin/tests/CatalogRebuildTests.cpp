/*
 * Tests the rebuild of the whole catalog and of a single page against 200 generated vistrels and
 * two curated lists. A rebuild reads the vistrels, picks those for each section, and saves
 * sections, pages and the catalog that points to them. Expected sections come from the service's
 * own rules applied to the same stored records, and results are read back from the database. Many
 * tests first run a full rebuild, take the catalog rows, provoke a failure and require the rows to
 * be unchanged. The trending section can also be preserved from the stored catalog, in which case
 * no ranking is calculated and no history is written.
 */
#include "CatalogAdminError.h"
#include "CatalogAdminTest.h"

#include <gtest/gtest.h>

namespace {

using Definition = CatalogAdminService::SectionDefinition;

// 200 vistrels over the categories, keywords and tiers the sections read; every tenth is tagged anime and
// girl, every seventh has no thumbnail.
class CatalogRebuildTest : public CatalogAdminTest {
protected:
    void SetUp() override
    {
        CatalogAdminTest::SetUp();
        // The lists have different lengths (9, 11 and 5), so the categories, keywords and tiers
        // combine in many ways. v-010 gets landscape, y2k or kawaii do not apply to it, and its
        // tier is HD.
        const QStringList categories{"animals", "landscape", "anime",      "gaming", "sci-fi",
                                     "fantasy", "abstract",  "technology", ""};
        const QStringList keywords{"cute", "cozy",   "nature",      "spaceship", "cyberpunk", "apple",
                                   "y2k",  "forest", "anime girls", "kawaii",    "aquarium"};
        const QStringList tiers{"HD", "QHD", "4K", "5K+", ""};
        QList<Spec> specs;
        for (int i = 0; i < 200; ++i) {
            Spec spec{.name = QStringLiteral("v-%1").arg(i, 3, 10, QLatin1Char('0')),
                      .title = QStringLiteral("Vistrel %1").arg(i)};
            spec.keywords = {keywords[i % keywords.size()], keywords[(i / 3) % keywords.size()]};
            const QString category = categories[i % categories.size()];
            // The empty last entry means no category: v-008, v-017 and every ninth after them have
            // none. The tiers work the same way, with v-004 the first without one.
            spec.category = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
            const QString tier = tiers[i % tiers.size()];
            spec.tier = tier.isEmpty() ? std::nullopt : std::optional<QString>(tier);
            // These reach 4K by size whatever their tier says: v-130 has tier HD but measures 3840
            // by 2160.
            if (i % 13 == 0) {
                spec.width = 3840;
                spec.height = 2160;
            }
            if (i % 10 == 0) {
                spec.tags = {"anime", "girl"};
            }
            spec.thumbnail = i % 7 != 0;
            specs.append(spec);
            all_.append(spec.name);
        }
        store(specs);
        // "gone" has no record, so of four names only three can be shown.
        storeCuratedList("picks", "Editor's Picks", {"v-010", "gone", "v-003", "v-150"});
        storeCuratedList("empty", "Nothing Left", {"gone-1", "gone-2"});
        // v-000 is in the ranking on purpose: it is tagged anime and girl, so a full rebuild has
        // to leave it out and get five.
        trending_->ranking = {"v-002", "v-000", "v-003", "v-013", "v-008", "v-012"};
    }

    // What the service's own section rules choose from every record held in memory, newest first.
    QHash<QString, QStringList> expectedSections()
    {
        QList<VistrelRecord> records = awaitTask(service_->fetchAll<VistrelRecord>());
        // Newest first, which for vistrels saved one by one means v-199 down to v-000. The sort
        // dereferences the creation date, so it needs records that came from the database.
        std::stable_sort(records.begin(), records.end(), [](const VistrelRecord& a, const VistrelRecord& b) {
            return *a.creationDate() > *b.creationDate();
        });
        QSet<CloudRecordID> excluded;
        QList<VistrelRecord> trending;
        for (const VistrelRecord& record : records) {
            // The rule looks at normalized tags, where the separate tags anime and girl count as
            // "anime girl". That takes out v-000, v-010 and every tenth after them.
            if (ModerationService::normalizeTags(record.tags(), record.categoryIdentifier())
                    .contains("anime girl")) {
                excluded.insert(record.recordID());
            }
        }
        for (const QString& name : trending_->ranking) {
            trending.append(VistrelRecord(stored(name)));
        }
        QHash<QString, QStringList> result;
        for (const Definition& definition : service_->sectionDefinitions()) {
            QStringList chosen;
            for (const VistrelRecord& record : service_->records(definition, records, excluded, trending)) {
                // Vistrels without a thumbnail are dropped after the rules have chosen, so v-007
                // or v-014 can be picked and still not appear.
                if (record.thumbnail()) {
                    chosen.append(record.recordID().recordName);
                }
            }
            result.insert(definition.identifier, chosen);
        }
        return result;
    }

    // Names of all the generated vistrels, kept for the tests that delete every one of them.
    QStringList all_;
};

TEST_F(CatalogRebuildTest, AFullRebuildWritesTheSectionsPagesAndCatalogThePartsOfTheTableDescribe)
{
    // Worked out before the rebuild, from the same stored records it is about to read.
    const QHash<QString, QStringList> expected = expectedSections();
    // Covers a usable list, an identifier with no list, a list whose vistrels are all gone, and a
    // repeat. Only picks ends up as a section, and only once.
    awaitTask(service_->rebuildCatalog({"picks", "missing", "empty", "picks"}, false));
    EXPECT_FALSE(service_->isLoading());

    // Trending: 4K or better, without the anime-girl records.
    ASSERT_TRUE(trending_->lastPool);
    for (const QString& name : *trending_->lastPool) {
        const VistrelRecord record(stored(name));
        EXPECT_FALSE(record.tags().contains("girl")) << name.toStdString();
        const QString tier = record.resolutionTier().value_or(QString()).toUpper();
        // Either the tier or the shorter side is enough: 3840 by 2160 passes on min(3840, 2160) =
        // 2160, while 1920 by 1080 needs a 4K or 5K+ tier.
        EXPECT_TRUE(tier == "4K" || tier == "5K+" || std::min(record.width(), record.height()) >= 2160);
    }
    EXPECT_TRUE(trending_->lastPool->contains("v-013")); // HD at 3840 by 2160
    // v-000 is large enough, at 3840 by 2160, so it is missing only because of its tags.
    EXPECT_FALSE(trending_->lastPool->contains("v-000"));

    for (const Definition& definition : service_->sectionDefinitions()) {
        const std::optional<CloudRecord> record = storedIfAny(definition.identifier);
        if (expected.value(definition.identifier).isEmpty()) {
            // A section with nothing to show must not be stored at all, not even as an empty
            // record.
            EXPECT_FALSE(record) << definition.identifier.toStdString();
            continue;
        }
        ASSERT_TRUE(record) << definition.identifier.toStdString();
        const ShelfSectionRecord section(*record);
        EXPECT_EQ(names(section.vistrels()), expected.value(definition.identifier))
            << definition.identifier.toStdString();
        EXPECT_EQ(section.title(), definition.title);
        EXPECT_EQ(section.style(), definition.style);
        const QList<VistrelCatalogItem> items = section.catalogItems();
        ASSERT_EQ(items.size(), section.vistrels().size());
        // Items and references describe the same vistrels in the same order. The first item exists
        // because empty sections were skipped above.
        EXPECT_EQ(items[0].vistrelId, section.vistrels()[0].recordID.recordName);
        EXPECT_EQ(items[0].vistrelRecord()->title(), items[0].title);
        if (definition.browseQuery) {
            EXPECT_EQ(section.detailRoute(), definition.browseQuery->route());
            EXPECT_EQ(section.detailTitle(), "Show All");
        } else {
            EXPECT_FALSE(section.detailRoute());
            EXPECT_FALSE(section.detailTitle());
        }
    }
    // Hero order over the ranking less the excluded v-000: nothing moves with six records.
    EXPECT_EQ(names(ShelfSectionRecord(stored("discover_trending")).vistrels()),
              QStringList({"v-002", "v-003", "v-013", "v-008", "v-012"}));
    const QStringList girls = names(ShelfSectionRecord(stored("discover_anime_girl")).vistrels());
    // For i = 190 the second keyword is at (190 / 3) % 11 = 63 % 11 = 8, which is "anime girls".
    // The exclusion used for other sections must not empty this one.
    EXPECT_TRUE(girls.contains("v-190")); // tagged anime girl and keyword "anime girls"
    // 180 % 9 = 0 puts v-180 in animals and it has a thumbnail, so only its tags keep it out.
    EXPECT_FALSE(names(ShelfSectionRecord(stored("discover_animals")).vistrels()).contains("v-180"));

    // The curated section keeps every match in list order, below 4K and excluded ones included.
    const ShelfSectionRecord picks(stored("curated_picks"));
    // v-010 and v-150 are HD at 1920 by 1080 and tagged anime and girl, yet they stay: a curated
    // list is taken as written apart from the missing name.
    EXPECT_EQ(names(picks.vistrels()), QStringList({"v-010", "v-003", "v-150"}));
    EXPECT_EQ(picks.title(), "Editor's Picks");
    EXPECT_EQ(picks.style(), "hero");
    EXPECT_FALSE(storedIfAny("curated_empty"));

    const CatalogRecord catalog(stored("main_discover_v2"));
    EXPECT_EQ(catalog.identifier(), "main_discover_v2");
    QStringList pageNames;
    for (const CatalogAdminService::PageDefinition& page : service_->pageDefinitions()) {
        pageNames.append(page.identifier);
    }
    // The catalog lists its pages in the order of the page definitions.
    EXPECT_EQ(names(catalog.pages()), pageNames);
    const CatalogPageRecord base(stored("discover_base"));
    // Curated sections come before trending on the base page, and the list without valid vistrels
    // leaves no reference behind.
    EXPECT_EQ(names(base.sections()), QStringList({"curated_picks", "discover_trending"}));
    EXPECT_EQ(base.symbol(), "star");
    const CatalogPageRecord anime(stored("discover_interest_anime"));
    EXPECT_EQ(anime.matchingInterests(), QStringList{"anime"});
    EXPECT_EQ(names(anime.sections()).first(), "discover_anime");
    EXPECT_EQ(names(anime.sections())[1], "discover_anime_girl");
    // The history record is named by date, so the name has to be built from the same fixed clock
    // the service uses.
    EXPECT_TRUE(storedIfAny(TrendingCalculator::historyRecordName(clock_.now(), 0)));

    EXPECT_TRUE(loggedInOrder({
        "Rebuilding catalog...",
        "Step 1/5: Calculating popularity scores...",
        "✅ Popularity scores updated",
        "Step 2/5: Creating period snapshot...",
        "✅ Period snapshot created",
        "Step 3/5: Fetching curated lists...",
        "Curated list 'picks' listed twice; using it once",
    }));
    // A second pass over the same log, again from its first line. The repeated-list message and
    // the loaded-list messages are checked apart, so their order relative to each other is not
    // fixed by this test.
    EXPECT_TRUE(loggedInOrder({
        "Step 3/5: Fetching curated lists...",
        "  → Loaded curated list: Editor's Picks (4 items)",
        "  → Loaded curated list: Nothing Left (2 items)",
        "✅ Loaded 2 curated lists",
        "Step 4/5: Fetching vistrel records...",
        "Retrieved 200 vistrel records",
        QStringLiteral("Restricting trending to %1 vistrels at 4K or higher (excluding anime girl)")
            .arg(trending_->lastPool->size()),
        "Retrieved 5 trending vistrels",
        "Step 5/5: Building catalog sections...",
        "Building curated list section: Editor's Picks",
        "Built curated list section 'Editor's Picks' with 3 vistrels",
        "Building curated list section: Nothing Left",
        "Curated list 'Nothing Left' has no valid vistrels",
        "Building discover_trending (Popular This Week) with 5 vistrels",
        "Built discover_trending (Popular This Week) with 5 vistrels",
        "Building discover_cute (Cute) with ",
    }));
    EXPECT_TRUE(loggedInOrder(
        {"Built discover_frutiger_aero (Frutiger Aero) with ", "Catalog rebuilt.", "Rebuilt catalog."}));
}

// A preserved section is neither recalculated nor saved again; the new base page just refers to
// it.
TEST_F(CatalogRebuildTest, PreservingTrendingKeepsTheStoredSectionAndWritesNoHistory)
{
    ShelfSectionRecord existing("discover_trending");
    existing.setIdentifier("discover_trending");
    // Neither vistrel matches the start of the scripted ranking, so a recalculated section would
    // look different.
    existing.setVistrels(references({"v-001", "v-002"}));
    container_->embedded().save(existing.record());
    const QString changeTag = *stored("discover_trending").recordChangeTag();

    awaitTask(service_->rebuildCatalog({}, true));
    EXPECT_EQ(*stored("discover_trending").recordChangeTag(), changeTag);
    EXPECT_FALSE(storedIfAny(TrendingCalculator::historyRecordName(clock_.now(), 0)));
    // No pool was handed over, in line with the calculator not being asked for a ranking.
    EXPECT_FALSE(trending_->lastPool);
    EXPECT_EQ(names(CatalogPageRecord(stored("discover_base")).sections()), QStringList{"discover_trending"});
    EXPECT_TRUE(
        loggedInOrder({"Rebuilding catalog (preserving trending)...",
                       "Step 1/5: Skipping popularity scores (preserving trending)",
                       "Step 2/5: Skipping trending snapshot (preserving trending)",
                       "✅ Loaded 0 curated lists", "Preserving existing trending section with 2 vistrels",
                       "Skipping discover_trending (preserving existing)", "Catalog rebuilt."}));
    EXPECT_EQ(loggedCount("Step 1/5: Calculating popularity scores..."), 0);
}

// Preserving is a wish, not a condition: with nothing stored, the run calculates trending as
// usual, and so it also writes the history that a preserved run leaves out.
TEST_F(CatalogRebuildTest, PreservingWithoutAStoredSectionBuildsItAfterAWarning)
{
    awaitTask(service_->rebuildCatalog({"picks"}, true));
    EXPECT_TRUE(loggedInOrder({"Could not fetch existing trending section - will rebuild it",
                               "Restricting trending to ", "Retrieved 5 trending vistrels",
                               "Built discover_trending (Popular This Week) with 5 vistrels"}));
    EXPECT_EQ(names(CatalogPageRecord(stored("discover_base")).sections()),
              QStringList({"curated_picks", "discover_trending"}));
    EXPECT_TRUE(storedIfAny(TrendingCalculator::historyRecordName(clock_.now(), 0)));
}

// Sections, pages and the catalog refer to one another, so one refused record must hold back all
// of them. The refused one is a page, which would otherwise leave new sections under an old page.
TEST_F(CatalogRebuildTest, AFailedSaveLeavesTheCatalogAsItWas)
{
    awaitTask(service_->rebuildCatalog({"picks"}, true));
    const QMap<QString, QString> before = catalogRows();
    // A newer vistrel with the keyword cozy changes what the run would save, so equal rows
    // afterwards mean something.
    container_->embedded().save(vistrel({.name = "v-new", .keywords = {"cozy"}}).record());
    container_->faults().failSave(CloudRecordID{"discover_base"},
                                  CloudError(CloudError::Code::serverRejectedRequest));
    try {
        awaitTask(service_->rebuildCatalog({"picks"}, true));
        ADD_FAILURE() << "the rebuild succeeded";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::operationFailed);
    }
    EXPECT_EQ(catalogRows(), before);
    EXPECT_FALSE(service_->isLoading());
    EXPECT_TRUE(loggedInOrder({"Saving ", "Rebuilt catalog."}));
}

// The opening and closing lines frame every run, so "Rebuilt catalog." appears after a failure
// too. "Catalog rebuilt." is the line that marks success.
TEST_F(CatalogRebuildTest, WithoutAnAccountOnlyTheOpeningAndClosingLinesAreLogged)
{
    signOut();
    logged_.clear();
    EXPECT_THROW(awaitTask(service_->rebuildCatalog({}, false)), CloudKitError);
    ASSERT_EQ(logged_.size(), 2);
    EXPECT_TRUE(logged_[0].line.endsWith("Rebuilding catalog..."));
    EXPECT_TRUE(logged_[1].line.endsWith("Rebuilt catalog."));
    EXPECT_FALSE(service_->isLoading());
}

// An empty result is treated as an error and not as a new catalog, so that a database without
// vistrels does not wipe what is being shown.
TEST_F(CatalogRebuildTest, ARunWhoseEveryPageIsEmptyKeepsTheLiveCatalog)
{
    awaitTask(service_->rebuildCatalog({"picks"}, true));
    const QMap<QString, QString> before = catalogRows();
    for (const QString& name : all_) {
        container_->embedded().deleteRecord(CloudRecordID{name});
    }
    // The ranking names vistrels that have just been deleted, so it is emptied along with them.
    trending_->ranking.clear();
    EXPECT_THROW(awaitTask(service_->rebuildCatalog({}, false)), CloudKitError);
    // The rows include the trending history, so the failed run must not have written that either.
    EXPECT_EQ(catalogRows(), before);
}

// The size is checked while sections are built, before the write, which is why the error can name
// the section and the rows stay as they were.
TEST_F(CatalogRebuildTest, ASectionOverTheRecordLimitFailsTheRunBeforeAnythingIsSent)
{
    const QMap<QString, QString> before = catalogRows();
    for (int i = 0; i < 4; ++i) {
        VistrelRecord copy = vistrel({.name = QStringLiteral("big-%1").arg(i), .keywords = {"cozy"}});
        // Each description is 300 KiB and can be saved on its own, but four of them in one section
        // come to 1,200 KiB.
        copy.setValue<QString>(QString(300 * 1024, QLatin1Char('x')), "description");
        container_->embedded().save(copy.record());
    }
    try {
        awaitTask(service_->rebuildCatalog({}, true));
        ADD_FAILURE() << "the rebuild succeeded";
    } catch (const CloudKitError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("Section 'discover_cozy' is too large to save ("))
            << error.localizedDescription().toStdString();
    }
    EXPECT_EQ(catalogRows(), before);
}

// Rebuilds one page inside a stored catalog, on the same 200 vistrels. Apart from the unmanaged
// page, the tests first run a full rebuild so that there is a catalog to update.
class CatalogPageRebuildTest : public CatalogRebuildTest {};

// The page name is checked against the definitions before any database call, so an unknown one
// costs nothing. The error is a CatalogAdminError with a code, not the CloudKitError the other
// failures give.
TEST_F(CatalogPageRebuildTest, AnUnmanagedPageIsNotFoundAndNothingIsRead)
{
    container_->faults().clearOperations();
    try {
        awaitTask(service_->rebuildCatalogPage("nowhere", CloudRecordID{"main_discover_v2"}, false));
        ADD_FAILURE() << "rebuilt an unmanaged page";
    } catch (const CatalogAdminError& error) {
        EXPECT_EQ(error.code(), 404);
        EXPECT_EQ(error.localizedDescription(), "No managed catalog page definition exists for 'nowhere'.");
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_FALSE(service_->isLoading());
    // Even this early refusal is framed by the opening and closing lines.
    EXPECT_TRUE(loggedInOrder({"Rebuilding catalog page 'nowhere'...", "Rebuilt catalog page 'nowhere'."}));
}

TEST_F(CatalogPageRebuildTest, TheBasePageKeepsItsStoredCuratedSectionsAndThePreservedTrending)
{
    awaitTask(service_->rebuildCatalog({"picks"}, false));
    const QString trendingTag = *stored("discover_trending").recordChangeTag();
    CatalogRecord catalog(stored("main_discover_v2"));
    // The base page is taken out of the catalog and a page without a definition is put in, to show
    // what the rebuild does with each.
    catalog.setPages(references({"discover_interest_cute", "custom"}));
    container_->embedded().save(catalog.record());
    // The full rebuild above wrote this record. It is removed so that its absence at the end shows
    // that the page rebuild wrote none.
    container_->embedded().deleteRecord(
        CloudRecordID{TrendingCalculator::historyRecordName(clock_.now(), 0)});

    awaitTask(service_->rebuildCatalogPage("discover_base", CloudRecordID{"main_discover_v2"}, true));
    EXPECT_EQ(*stored("discover_trending").recordChangeTag(), trendingTag);
    EXPECT_EQ(names(CatalogPageRecord(stored("discover_base")).sections()),
              QStringList({"curated_picks", "discover_trending"}));
    EXPECT_EQ(names(CatalogRecord(stored("main_discover_v2")).pages()),
              QStringList({"discover_base", "discover_interest_cute", "custom"}));
    EXPECT_FALSE(storedIfAny(TrendingCalculator::historyRecordName(clock_.now(), 0)));
}

TEST_F(CatalogPageRebuildTest, AnInterestPageIsRebuiltInPlaceWithoutReadingItsStoredPage)
{
    awaitTask(service_->rebuildCatalog({"picks"}, true));
    CatalogPageRecord storedPage(stored("discover_interest_gaming"));
    // A curated section is planted on an interest page. Only the base page carries its stored
    // curated sections over, so this one must vanish.
    storedPage.setSections(references({"curated_picks", "discover_games"}));
    container_->embedded().save(storedPage.record());
    awaitTask(
        service_->rebuildCatalogPage("discover_interest_gaming", CloudRecordID{"main_discover_v2"}, false));
    const CatalogPageRecord page(stored("discover_interest_gaming"));
    EXPECT_EQ(names(page.sections()),
              QStringList({"discover_games", "discover_scifi", "discover_cyberpunk"}));
    // The page was already in the catalog, so it keeps its place, the fourth, and is not moved or
    // added again.
    EXPECT_EQ(names(CatalogRecord(stored("main_discover_v2")).pages())[3], "discover_interest_gaming");
}

// A single page follows the same rule as the whole catalog: with nothing to show it fails and
// leaves the stored page and sections in place.
TEST_F(CatalogPageRebuildTest, APageWithNothingToShowFailsAndTheCatalogIsNotACatalogRefused)
{
    awaitTask(service_->rebuildCatalog({"picks"}, true));
    const QMap<QString, QString> before = catalogRows();
    for (const QString& name : all_) {
        container_->embedded().deleteRecord(CloudRecordID{name});
    }
    try {
        awaitTask(service_->rebuildCatalogPage("discover_interest_scifi", CloudRecordID{"main_discover_v2"},
                                               false));
        ADD_FAILURE() << "saved an empty page";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::unknownError);
        EXPECT_TRUE(error.localizedDescription().contains(
            "Rebuilt page 'discover_interest_scifi' has no sections to save."))
            << error.localizedDescription().toStdString();
    }
    EXPECT_EQ(catalogRows(), before);

    // discover_base is a CatalogPage record, so it cannot take the place of the catalog to update.
    EXPECT_THROW(awaitTask(service_->rebuildCatalogPage("discover_interest_cute",
                                                        CloudRecordID{"discover_base"}, false)),
                 CloudKitError);
    EXPECT_EQ(catalogRows(), before);
}

} // namespace

namespace {

// The two kinds of rebuild build the trending pool differently. A full run removes the excluded
// vistrels from the pool; a page run leaves them in and drops them when the section is put
// together.
TEST_F(CatalogPageRebuildTest, ThePagesTrendingPoolKeepsTheExcludedButTheSectionDoesNot)
{
    awaitTask(service_->rebuildCatalog({}, false));
    ASSERT_TRUE(trending_->lastPool);
    EXPECT_FALSE(trending_->lastPool->contains("v-130")); // 3840 by 2160, tagged anime and girl
    // Put first so that the limit cannot be what keeps it out of the section.
    trending_->ranking.prepend("v-130");

    // The full rebuild logged the longer message with the exclusion, which would spoil the zero
    // count below.
    logged_.clear();
    awaitTask(service_->rebuildCatalogPage("discover_base", CloudRecordID{"main_discover_v2"}, false));
    EXPECT_TRUE(trending_->lastPool->contains("v-130"));
    EXPECT_TRUE(loggedInOrder({QStringLiteral("Restricting trending to %1 vistrels at 4K or higher")
                                   .arg(trending_->lastPool->size())}));
    // The check above looks for part of a line and would also match the longer message, so this
    // count is what tells the two apart.
    EXPECT_EQ(loggedCount("(excluding anime girl)"), 0);
    EXPECT_FALSE(names(ShelfSectionRecord(stored("discover_trending")).vistrels()).contains("v-130"));
    // Trending was calculated and not preserved, so the page rebuild leaves a history record as a
    // full run does.
    EXPECT_TRUE(storedIfAny(TrendingCalculator::historyRecordName(clock_.now(), 0)));
}

} // namespace
