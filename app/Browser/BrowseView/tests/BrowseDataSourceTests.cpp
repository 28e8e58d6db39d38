#include "BrowseDataSource.h"
#include "CloudServicesTest.h"
#include "ScriptedBrowseEnvironment.h"
#include "StandardOutput.h"

#include <QSemaphore>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class BrowseDataSourceTest : public CloudServicesTest {
protected:
    BrowseDataSourceTest()
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
    }
    ~BrowseDataSourceTest() override { StandardOutput::setSink({}); }

    void SetUp() override { signInAvailable(); }

    std::unique_ptr<BrowseDataSource> makeSource(const BrowseFilters& filters = {},
                                                 const std::optional<QString>& search = std::nullopt,
                                                 const QStringList& baseKeywords = {})
    {
        return std::make_unique<BrowseDataSource>(
            BrowseDataSource::Services{catalog_, manager_.database(), trending_, [this] { return blocking_; },
                                       [this](const QString& term) { searched_.append(term); }},
            search, baseKeywords, filters);
    }

    // Pages until the source has no more; the names of each page.
    QList<QStringList> pageToTheEnd(BrowseDataSource& source)
    {
        QList<QStringList> pages;
        qsizetype shown = 0;
        while (source.hasMoreData() && pages.size() < 100) {
            awaitTask(source.loadMore());
            pages.append(names(source.records().mid(shown)));
            shown = source.records().size();
        }
        return pages;
    }

    static QStringList names(const QList<VistrelRecord>& records)
    {
        QStringList result;
        for (const VistrelRecord& record : records) {
            result.append(record.recordID().recordName);
        }
        return result;
    }

    // Saved one by one, so creation dates follow the index.
    QList<VistrelRecord> seed(int count, const std::function<void(int, CloudFixtureBuilder::Vistrel&)>& shape)
    {
        QList<VistrelRecord> saved;
        for (int i = 0; i < count; ++i) {
            CloudFixtureBuilder::Vistrel spec;
            spec.name = QStringLiteral("v-%1").arg(i, 3, 10, QLatin1Char('0'));
            spec.title = QStringLiteral("Vistrel %1").arg(i);
            spec.withMedia = false;
            spec.popularityScore = (i * 37) % 11;
            shape(i, spec);
            saved.append(builder_->addVistrel(spec));
        }
        return saved;
    }

    // The records the source should show, in the sort option's order.
    static QStringList expected(const QList<VistrelRecord>& all, BrowseSortOption option,
                                const std::function<bool(const VistrelRecord&)>& keep)
    {
        QList<VistrelRecord> kept;
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(kept), keep);
        std::stable_sort(kept.begin(), kept.end(), [option](const VistrelRecord& a, const VistrelRecord& b) {
            return precedesInSortOrder(a, b, option);
        });
        return names(kept);
    }

    int operations(const QString& name) const
    {
        const auto all = container_->faults().operations();
        return int(
            std::count_if(all.cbegin(), all.cend(), [&](const auto& one) { return one.name == name; }));
    }

    CatalogService catalog_{manager_};
    ScriptedTrendingSource trending_;
    TagBlocking blocking_;
    QStringList printed_;
    QStringList searched_;
};

QStringList flattened(const QList<QStringList>& pages)
{
    QStringList all;
    for (const QStringList& page : pages) {
        all += page;
    }
    return all;
}

} // namespace

TEST_F(BrowseDataSourceTest, PagingToTheEndShowsEveryMatchOnceInOrder)
{
    const QList<VistrelRecord> all = seed(150, [](int i, CloudFixtureBuilder::Vistrel& spec) {
        spec.category = i % 3 == 0 ? "sci-fi" : "landscape";
        spec.tier = i % 4 == 0 ? VistrelResolution::fourK : VistrelResolution::hd;
        spec.aspectRatio = i % 5 == 0 ? 2.39 : 16.0 / 9.0;
        spec.colors = {i % 2 ? "blue" : "red"};
        spec.motionLevel = i % 6 == 0 ? "dynamic" : "slow";
        spec.keywords = {i % 2 ? "ocean" : "forest", QStringLiteral("w%1").arg(i)};
    });
    struct Case {
        const char* name;
        BrowseFilters filters;
        std::optional<QString> search;
        QStringList baseKeywords;
        std::function<bool(const VistrelRecord&)> keep;
    };
    const auto keyword = [](const VistrelRecord& r, const QString& k) { return r.keywords().contains(k); };
    const Case cases[] = {
        {"all", {}, {}, {}, [](const VistrelRecord&) { return true; }},
        {"category",
         {.categories = {VistrelCategory::scifi}},
         {},
         {},
         [](const VistrelRecord& r) { return r.categoryIdentifier() == "sci-fi"; }},
        {"resolution",
         {.resolutions = {VistrelResolution::fourK}},
         {},
         {},
         [](const VistrelRecord& r) { return r.resolutionTier() == "4K"; }},
        {"format",
         {.formats = {VistrelFormat::ultrawide}},
         {},
         {},
         [](const VistrelRecord& r) { return *r.aspectRatio() >= 2.2; }},
        {"colour by popularity",
         {.colors = {FilterColor::red}, .sortOption = BrowseSortOption::mostPopular},
         {},
         {},
         [](const VistrelRecord& r) { return r.colors().contains("red"); }},
        {"motion",
         {.motionLevels = {MotionLevel::dynamic}},
         {},
         {},
         [](const VistrelRecord& r) { return r.motionLevel() == "dynamic"; }},
        {"one term", {}, "Ocean", {}, [&](const VistrelRecord& r) { return keyword(r, "ocean"); }},
        {"section keywords", {}, {}, {"FOR"}, [&](const VistrelRecord& r) { return keyword(r, "forest"); }},
        {"term within a section",
         {},
         "ocean",
         {"w1"},
         [&](const VistrelRecord& r) { return keyword(r, "ocean") && r.keywords()[1].startsWith("w1"); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        auto source = makeSource(one.filters, one.search, one.baseKeywords);
        const QList<QStringList> pages = pageToTheEnd(*source);
        const QStringList want = expected(all, one.filters.sortOption, one.keep);
        ASSERT_FALSE(want.isEmpty());
        const QStringList got = flattened(pages);
        if (one.filters.sortOption == BrowseSortOption::mostRecent) {
            EXPECT_EQ(got, want);
        } else {
            // The service breaks popularity ties its own way.
            EXPECT_EQ(QSet<QString>(got.cbegin(), got.cend()), QSet<QString>(want.cbegin(), want.cend()));
            EXPECT_EQ(got.size(), want.size());
            for (qsizetype i = 1; i < source->records().size(); ++i) {
                EXPECT_GE(source->records()[i - 1].popularityScore(), source->records()[i].popularityScore());
            }
        }
        for (const QStringList& page : pages) {
            EXPECT_LE(page.size(), 60);
        }
        EXPECT_FALSE(source->isLoading());
    }
    EXPECT_TRUE(printed_.isEmpty()) << qPrintable(printed_.join('\n'));
}

TEST_F(BrowseDataSourceTest, TwoTermsAreRankedHeldBackAndServedWithoutRepeatingQueries)
{
    // 170 records of the first term, three in four also of the second: query pages of 60 give 45 matches.
    const QList<VistrelRecord> all = seed(170, [](int i, CloudFixtureBuilder::Vistrel& spec) {
        spec.keywords = {"neon"};
        spec.title = i % 2 ? QStringLiteral("Glow %1").arg(i) : QStringLiteral("Neon City %1").arg(i);
        if (i % 4 != 3) {
            spec.keywords.append("city");
        }
    });
    auto source = makeSource({}, "neon city");
    container_->faults().clearOperations();
    QList<QStringList> pages;
    QList<int> queries;
    qsizetype shown = 0;
    while (source->hasMoreData() && pages.size() < 10) {
        const int before = operations("query");
        awaitTask(source->loadMore());
        queries.append(operations("query") - before);
        pages.append(names(source->records().mid(shown)));
        shown = source->records().size();
    }
    // Page 1: two queries, 90 matches, 30 held back; page 2: those and the last 50 records' 38, 8 held
    // back with no cursor left; page 3 serves those without a query.
    EXPECT_EQ(queries, (QList<int>{2, 1, 0}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].size(), 60);
    EXPECT_EQ(pages[1].size(), 60);
    EXPECT_EQ(pages[2].size(), 8);
    const QStringList want = expected(all, BrowseSortOption::mostRecent,
                                      [](const VistrelRecord& r) { return r.keywords().contains("city"); });
    const QStringList got = flattened(pages);
    EXPECT_EQ(QSet<QString>(got.cbegin(), got.cend()), QSet<QString>(want.cbegin(), want.cend()));
    EXPECT_EQ(got.size(), want.size());
    // Within a page the titles holding the phrase come first.
    const BrowseSearchContext search{"neon city", {"neon", "city"}};
    for (qsizetype index = 0, row = 0; index < pages.size(); ++index) {
        int previous = 300;
        for (qsizetype i = 0; i < pages[index].size(); ++i, ++row) {
            const int score = relevanceScore(source->records()[row], search.text, search.terms);
            EXPECT_LE(score, previous) << index << ' ' << i;
            previous = score;
        }
    }
}

TEST_F(BrowseDataSourceTest, TrendingPagesFollowTheListInBatches)
{
    const QList<VistrelRecord> all = builder_->addVistrels("bulk", 600);
    QStringList ranking;
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        ranking.append(all[i].recordID().recordName);
        if (i % 50 == 0) {
            ranking.append(QStringLiteral("missing-%1").arg(i));
        }
    }
    trending_.ids = ranking;

    // Unfiltered: one batch of 60 IDs per page, missing ones skipped, in trending order.
    auto plain = makeSource({.sortOption = BrowseSortOption::popularThisWeek});
    container_->faults().clearOperations();
    awaitTask(plain->loadMore());
    QStringList firstSixty = ranking.mid(0, 60);
    firstSixty.removeIf([](const QString& name) { return name.startsWith("missing"); });
    EXPECT_EQ(names(plain->records()), firstSixty);
    const auto fetches = container_->faults().operations();
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(fetches[0].recordCount, 60);
    pageToTheEnd(*plain);
    QStringList found = ranking;
    found.removeIf([](const QString& name) { return name.startsWith("missing"); });
    EXPECT_EQ(names(plain->records()), found);
    EXPECT_EQ(trending_.windows, (QList<TrendingWindow>{TrendingWindow::week}));

    // A search filters on the client: batches of 240 until 60 match, never more than 299 a page.
    auto searched = makeSource({.sortOption = BrowseSortOption::popularThisMonth}, "bulk 01");
    container_->faults().clearOperations();
    const QList<QStringList> pages = pageToTheEnd(*searched);
    const auto batches = container_->faults().operations();
    ASSERT_FALSE(batches.isEmpty());
    EXPECT_EQ(batches.first().recordCount, 240);
    for (const auto& operation : batches) {
        EXPECT_LE(operation.recordCount, 240);
    }
    for (qsizetype index = 0; index + 1 < pages.size(); ++index) {
        EXPECT_GE(pages[index].size(), 60);
        EXPECT_LE(pages[index].size(), 299);
    }
    const QStringList got = flattened(pages);
    EXPECT_EQ(got.size(), 100);
    EXPECT_EQ(QSet<QString>(got.cbegin(), got.cend()).size(), 100);
    for (const QString& name : got) {
        EXPECT_TRUE(name.startsWith("bulk-01")) << qPrintable(name);
    }
    EXPECT_EQ(trending_.windows.last(), TrendingWindow::month);

    // Blocked keywords count as a local filter too.
    blocking_ = TagBlocking(true, {"7"});
    auto blocked = makeSource({.sortOption = BrowseSortOption::popularThisWeek});
    const QStringList shown = flattened(pageToTheEnd(*blocked));
    EXPECT_EQ(shown.size(), 599);
    EXPECT_FALSE(shown.contains("bulk-0007"));
}

// The database checks the filters of a ranked page on the batch's names and reads only the matches; the
// page shows them in the ranking's order, which is not their names', as checking each record here did.
TEST_F(BrowseDataSourceTest, ARankedPageUnderFiltersKeepsTheRankingOrderAndReadsOnlyTheMatches)
{
    const QList<VistrelRecord> all = seed(720, [](int i, CloudFixtureBuilder::Vistrel& spec) {
        spec.colors = {i % 9 == 0 ? "teal" : "red", i % 4 == 0 ? "blue" : "black"};
        spec.aspectRatio = i % 2 ? 2.39 : 16.0 / 9.0;
        spec.category = i % 5 == 0 ? "landscape" : "abstract";
    });
    // A record without an aspect ratio counts as standard here, where the store's comparison leaves it out.
    SqliteCloudDatabase& store = container_->embedded();
    const QString user = store.currentUserRecordID().recordName;
    store.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
    CloudRecord bare = store.fetch(all[9].recordID());
    bare.setValue(QStringLiteral("aspectRatio"), std::nullopt);
    store.save(bare);
    store.setCurrentUserRecordName(user);
    // Ranked by a stride through the names, so that a batch's matches come in neither name order nor its
    // reverse.
    for (int i = 0; i < all.size(); ++i) {
        trending_.ids.append(all[(i * 307) % all.size()].recordID().recordName);
    }
    const struct Case {
        const char* name;
        BrowseFilters filters;
        std::function<bool(int)> keep;
    } cases[] = {
        {"colour",
         {.colors = {FilterColor::teal}, .sortOption = BrowseSortOption::popularThisWeek},
         [](int i) { return i % 9 == 0; }},
        {"colours and standard format",
         {.formats = {VistrelFormat::standard},
          .colors = {FilterColor::teal, FilterColor::blue},
          .sortOption = BrowseSortOption::popularThisMonth},
         [](int i) { return (i % 9 == 0 || i % 4 == 0) && (i % 2 == 0 || i == 9); }},
        {"ultrawide in a category",
         {.categories = {VistrelCategory::landscape},
          .formats = {VistrelFormat::ultrawide},
          .sortOption = BrowseSortOption::popularThisWeek},
         [](int i) { return i % 5 == 0 && i % 2 == 1; }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QStringList want;
        for (const QString& name : std::as_const(trending_.ids)) {
            if (one.keep(name.mid(2).toInt())) {
                want.append(name);
            }
        }
        auto source = makeSource(one.filters);
        container_->faults().clearOperations();
        const QList<QStringList> pages = pageToTheEnd(*source);
        EXPECT_EQ(flattened(pages), want);
        for (const auto& operation : container_->faults().operations()) {
            EXPECT_EQ(operation.name, QStringLiteral("fetchMatching"));
            EXPECT_LE(operation.recordCount, BrowseDataSource::filteredTrendingBatch);
        }
    }
    EXPECT_TRUE(printed_.isEmpty()) << qPrintable(printed_.join('\n'));
}

TEST_F(BrowseDataSourceTest, AFilteredTrendingPageReadsItsBatchesInOneWaitForTheWorker)
{
    const QList<VistrelRecord> all = builder_->addVistrels("bulk", 600);
    // bulk-0000, bulk-0100, ... bulk-0500, bulk-0001, ...: one in six of the ranking matches.
    for (qsizetype i = 0; i < all.size(); ++i) {
        trending_.ids.append(all[(i % 6) * 100 + i / 6].recordID().recordName);
    }
    QSemaphore fetched;
    container_->faults().setBeforeCall([&fetched](const QString& name) {
        if (name == QStringLiteral("fetchMatching")) {
            fetched.release();
        }
    });
    // 100 of the 600 match, 40 in each batch of 240: a page takes two batches at least.
    auto source = makeSource({.sortOption = BrowseSortOption::popularThisWeek}, "bulk 01");
    QCoro::Task<void> loading = source->loadMore();
    // This thread's event loop does not run meanwhile: a page that came back to it after each batch would
    // never read its second one.
    EXPECT_TRUE(fetched.tryAcquire(2, 20000));
    awaitTask(std::move(loading));
    container_->faults().setBeforeCall({});
    EXPECT_GE(source->records().size(), 60);
}

TEST_F(BrowseDataSourceTest, AnEmptyRankingOrAFailureEndsPaging)
{
    seed(3, [](int, CloudFixtureBuilder::Vistrel&) {});
    auto empty = makeSource({.sortOption = BrowseSortOption::popularThisWeek});
    awaitTask(empty->loadMore());
    EXPECT_TRUE(empty->records().isEmpty());
    EXPECT_FALSE(empty->hasMoreData());

    trending_.error = CloudError(CloudError::Code::networkFailure, "offline");
    auto failing = makeSource({.sortOption = BrowseSortOption::popularThisWeek});
    awaitTask(failing->loadMore());
    EXPECT_FALSE(failing->hasMoreData());
    EXPECT_FALSE(failing->isLoading());
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_[0].startsWith("Failed to load vistrels: ")) << qPrintable(printed_[0]);
}

TEST_F(BrowseDataSourceTest, AFailingPageKeepsWhatWasShownAndStops)
{
    seed(170, [](int i, CloudFixtureBuilder::Vistrel& spec) {
        spec.keywords = {"neon"};
        if (i % 4 != 3) {
            spec.keywords.append("city");
        }
    });
    // The second query fails: the second page of one query each, or the second query of a two-word page.
    const struct Case {
        std::optional<QString> search;
        qsizetype shown;
    } cases[] = {{std::nullopt, 60}, {QStringLiteral("neon city"), 0}};
    for (const Case& one : cases) {
        SCOPED_TRACE(qPrintable(one.search.value_or("none")));
        printed_.clear();
        auto source = makeSource({}, one.search);
        container_->faults().failQueryPage(2, CloudError(CloudError::Code::networkFailure, "cable"));
        awaitTask(source->loadMore());
        awaitTask(source->loadMore());
        EXPECT_EQ(source->records().size(), one.shown);
        EXPECT_FALSE(source->hasMoreData());
        EXPECT_FALSE(source->isLoading());
        ASSERT_EQ(printed_.size(), 1);
        EXPECT_TRUE(printed_[0].startsWith("Failed to load vistrels: ")) << qPrintable(printed_[0]);
        const int before = operations("query");
        awaitTask(source->loadMore());
        EXPECT_EQ(operations("query"), before);
        // A reload starts over.
        awaitTask(source->reload());
        while (source->isLoading()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        EXPECT_EQ(source->records().size(), 60);
        EXPECT_TRUE(source->hasMoreData());
    }
}

TEST_F(BrowseDataSourceTest, ASlowPageOvertakenByAFilterChangeWritesNothing)
{
    seed(40, [](int i, CloudFixtureBuilder::Vistrel& spec) { spec.category = i % 2 ? "music" : "sports"; });
    // The first two queries wait for the test; later ones run at once.
    QSemaphore firstGate, secondGate, entered;
    std::atomic<int> calls = 0;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name != "query") {
            return;
        }
        const int call = ++calls;
        entered.release();
        if (call == 1) {
            firstGate.acquire();
        } else if (call == 2) {
            secondGate.acquire();
        }
    });
    auto source = makeSource();
    QCoro::Task<void> first = source->loadInitial();
    while (!entered.tryAcquire()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(source->isLoading());
    BrowseFilters music;
    music.categories = {VistrelCategory::music};
    source->setFilters(music);
    awaitTask(source->reload());
    while (!entered.tryAcquire()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The old page arrives first: it writes nothing and the new load still runs.
    firstGate.release();
    awaitTask(std::move(first));
    EXPECT_EQ(printed_, QStringList{"Load task was cancelled, discarding results"});
    EXPECT_TRUE(source->records().isEmpty());
    EXPECT_TRUE(source->isLoading());
    EXPECT_TRUE(source->hasMoreData());
    secondGate.release();
    while (source->isLoading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(source->records().size(), 20);
    for (const VistrelRecord& record : source->records()) {
        EXPECT_EQ(record.categoryIdentifier(), "music");
    }
    EXPECT_FALSE(source->hasMoreData());
}

TEST_F(BrowseDataSourceTest, LoadsThatCannotRunDoNothing)
{
    seed(70, [](int, CloudFixtureBuilder::Vistrel&) {});
    auto source = makeSource();
    int loadingChanges = 0;
    QObject::connect(source.get(), &PaginatedDataSource::isLoadingChanged, [&] { ++loadingChanges; });
    container_->faults().clearOperations();
    // The first query waits until the second call has been made, however fast the database answers.
    QSemaphore gate, entered;
    std::atomic<bool> held = false;
    container_->faults().setBeforeCall([&](const QString& name) {
        if (name == "query" && !held.exchange(true)) {
            entered.release();
            gate.acquire();
        }
    });
    QCoro::Task<void> running = source->loadMore();
    while (!entered.tryAcquire()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    awaitTask(source->loadMore());
    EXPECT_EQ(loadingChanges, 1);
    gate.release();
    awaitTask(std::move(running));
    EXPECT_EQ(source->records().size(), 60);
    const int queries = operations("query");
    EXPECT_EQ(queries, 1);
    awaitTask(source->loadInitial());
    EXPECT_EQ(operations("query"), queries);
    awaitTask(source->loadMore());
    EXPECT_FALSE(source->hasMoreData());
    loadingChanges = 0;
    awaitTask(source->loadMore());
    EXPECT_EQ(loadingChanges, 0);
}

TEST_F(BrowseDataSourceTest, SearchTextsSetTheSearchAndReportNonEmptyOnes)
{
    seed(4, [](int i, CloudFixtureBuilder::Vistrel& spec) { spec.keywords = {i % 2 ? "ocean" : "forest"}; });
    struct Case {
        const char* typed;
        std::optional<QString> stored;
        int shown;
    };
    const Case cases[] = {
        {"  ocean \n", "ocean", 2},
        {"   ", std::nullopt, 4},
        // A text with no word to look for is stored and reported, and finds nothing rather than all.
        {"o", "o", 0},
        {"%", "%", 0},
        {"q%q", "q%q", 0},
        {"a b c", "a b c", 0},
        // Stop words only search for themselves.
        {"the", "the", 0},
    };
    auto source = makeSource();
    for (const Case& one : cases) {
        SCOPED_TRACE(one.typed);
        searched_.clear();
        awaitTask(source->search(one.typed));
        while (source->isLoading()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        EXPECT_EQ(source->searchQuery(), one.stored);
        EXPECT_EQ(searched_, one.stored ? QStringList{*one.stored} : QStringList{});
        EXPECT_EQ(source->records().size(), one.shown);
    }
}
