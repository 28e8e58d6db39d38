/*
 * Runs the two paged sources of a profile, the user's own vistrels and the favourites, against a
 * SQLite database in a temporary folder. Calls pass from async_ through faults_ to database_;
 * faults_ records them, can fail a chosen one and can hold them back. Test data is written
 * straight to database_, so preparing it isn't counted. Tests of overlap start two tasks before
 * awaiting either, relying on a QCoro task running at once up to its first suspension. The
 * recorded calls then show whether work was shared or repeated.
 */
#include "AwaitTask.h"
#include "CloudAsyncDatabase.h"
#include "FaultInjectingCloudDatabase.h"
#include "PublishedVistrels.h"
#include "SqliteCloudDatabase.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"
#include "UserFavoritesDataSource.h"
#include "UserProfileDataSource.h"
#include "VistrelRecord.h"

#include <QSet>
#include <future>
#include <gtest/gtest.h>

namespace {

const QString alice = QStringLiteral("_alice");

class ProfileDataSourcesTest : public TemporaryFolderTest {
protected:
    ProfileDataSourcesTest() : database_(path(QStringLiteral("cloud"))), faults_(database_), async_(faults_)
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
    }
    ~ProfileDataSourcesTest() override { StandardOutput::setSink({}); }

    QStringList addVistrels(const QString& prefix, int count, const QString& author = alice)
    {
        return savePublishedVistrels(database_, prefix, count, author);
    }

    static QStringList names(const QList<VistrelRecord>& records)
    {
        QStringList list;
        for (const VistrelRecord& record : records) {
            list.append(record.recordID().recordName);
        }
        return list;
    }

    // The profile's favourites, counting each fetch.
    static UserFavoritesDataSource::FavoritesFetch countingFetch(const QList<CloudReference>& favorites,
                                                                 int& fetches)
    {
        // Both captures are references, so the list and the counter must outlive the source. A
        // change to the list shows up at the next fetch.
        return [&favorites, &fetches](QString) -> QCoro::Task<QList<CloudReference>> {
            ++fetches;
            const QList<CloudReference> copy = favorites;
            co_return copy;
        };
    }

    // Holds every call on its worker until the returned release is called, so a test can ask again
    // while the first call surely still runs.
    std::function<void()> holdCalls()
    {
        // The promise is shared because std::function needs a copyable callable, and the
        // shared_future lets several workers wait on one gate. Once released, the gate stays open
        // and later calls pass at once. A gate takes one release: a second set_value() would
        // throw. Without a release, the held workers would never finish.
        auto gate = std::make_shared<std::promise<void>>();
        std::shared_future<void> open = gate->get_future().share();
        faults_.setBeforeCall([open](const QString&) { open.wait(); });
        return [gate] { gate->set_value(); };
    }

    int calls(const QString& name) const
    {
        const auto operations = faults_.operations();
        return int(std::count_if(operations.cbegin(), operations.cend(),
                                 [&](const auto& operation) { return operation.name == name; }));
    }

    // Declared in the order of their dependence: async_ is built on faults_, and faults_ on
    // database_. Destruction runs backwards, so the database goes last of the three.
    SqliteCloudDatabase database_;
    FaultInjectingCloudDatabase faults_;
    CloudAsyncDatabase async_;
    QStringList printed_;
};

TEST_F(ProfileDataSourcesTest, aUsersVistrelsArePagedNewestFirstAndCountedOnce)
{
    // 130 vistrels come as pages of 60, 60 and 10. Exactly 60 give one full page with no empty one
    // after it. With none published, the first load adds 0 records and ends the paging, which is
    // why the loop below loads before it tests hasMoreData().
    const struct {
        int published;
        QList<int> pages;
    } cases[] = {{0, {0}}, {130, {60, 60, 10}}, {60, {60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published);
        // The cases share one database, so each uses its own author. The three vistrels of another
        // author must show up in neither the count nor the pages.
        const QString author = QStringLiteral("_author%1").arg(c.published);
        const QStringList published = addVistrels(author, c.published, author);
        addVistrels(author + QStringLiteral("-other"), 3, QStringLiteral("_someoneElse"));
        UserProfileDataSource source(async_, author);
        awaitTask(source.loadTotalCount());
        EXPECT_TRUE(source.isCountLoaded());
        EXPECT_EQ(source.totalCount(), c.published);
        QList<int> pages;
        QList<VistrelRecord> seen;
        do {
            const qsizetype before = source.records().size();
            awaitTask(source.loadMore());
            pages.append(int(source.records().size() - before));
        } while (source.hasMoreData());
        EXPECT_EQ(pages, c.pages);
        const QStringList shown = names(source.records());
        // Compared as sets because vistrels with equal creation dates may come in either order.
        // The size check then catches a duplicate, which a set would hide.
        EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>(published.cbegin(), published.cend()));
        EXPECT_EQ(shown.size(), published.size());
        for (qsizetype i = 1; i < source.records().size(); ++i) {
            EXPECT_GE(*source.records()[i - 1].record().creationDate(), *source.records()[i].record().creationDate());
        }
        // A reload starts the pages again but does not count again.
        faults_.clearOperations();
        awaitTask(source.reload());
        EXPECT_EQ(source.totalCount(), c.published);
        EXPECT_EQ(calls("query"), 1);
    }
}

TEST_F(ProfileDataSourcesTest, aCountAskedForWhileOneRunsWaitsForIt)
{
    addVistrels("c", 3);
    UserProfileDataSource source(async_, alice);
    faults_.clearOperations();
    std::function<void()> release = holdCalls();
    QCoro::Task<void> fromThePage = source.loadTotalCount();
    // The count is still held at the gate when the grid asks, so this load has to wait for it
    // before it can fetch the page.
    QCoro::Task<void> fromTheGrid = source.loadInitial();
    release();
    awaitTask(std::move(fromTheGrid));
    awaitTask(std::move(fromThePage));
    EXPECT_EQ(source.totalCount(), 3);
    EXPECT_EQ(source.records().size(), 3);
    EXPECT_EQ(calls("query"), 2); // one count, one page

    // After a failed count the next call counts again.
    UserProfileDataSource failing(async_, alice);
    faults_.clearOperations();
    faults_.failQueryPage(1, CloudError(CloudError::Code::networkUnavailable, "offline"));
    release = holdCalls();
    QCoro::Task<void> first = failing.loadTotalCount();
    // The waiting call shares the failure and doesn't retry. The fault hits one query, so a retry
    // would have succeeded and left the count loaded.
    QCoro::Task<void> waiting = failing.loadTotalCount();
    release();
    awaitTask(std::move(first));
    awaitTask(std::move(waiting));
    EXPECT_FALSE(failing.isCountLoaded());
    awaitTask(failing.loadTotalCount());
    EXPECT_EQ(failing.totalCount(), 3);
    EXPECT_EQ(calls("query"), 1); // the failed call is not recorded
}

TEST_F(ProfileDataSourcesTest, anUnreadableMatchCountsButIsLeftOutOfItsPage)
{
    addVistrels("v", 62);
    // Records saved together can share a creation date, so the failed one is taken from the first page.
    QString onFirstPage;
    {
        UserProfileDataSource probe(async_, alice);
        awaitTask(probe.loadInitial());
        ASSERT_EQ(probe.records().size(), 60);
        onFirstPage = probe.records()[30].recordID().recordName;
    }
    faults_.failRecord(CloudRecordID{onFirstPage}, CloudError(CloudError::Code::unknownItem, "gone"));
    UserProfileDataSource source(async_, alice);
    awaitTask(source.loadInitial());
    // The total still includes the unreadable vistrel: 62 counted, 59 of the first 60 shown, two
    // left for the next page.
    EXPECT_EQ(source.totalCount(), 62);
    EXPECT_EQ(source.records().size(), 59);
    EXPECT_TRUE(source.hasMoreData());
    // Shown items are kept: a second initial load does nothing.
    faults_.clearOperations();
    awaitTask(source.loadInitial());
    EXPECT_EQ(calls("query"), 0);
}

TEST_F(ProfileDataSourcesTest, failuresArePrintedAndStopThePages)
{
    addVistrels("v", 3);
    UserProfileDataSource source(async_, alice);
    faults_.failQueryPage(1, CloudError(CloudError::Code::networkUnavailable, "offline"));
    awaitTask(source.loadTotalCount());
    EXPECT_FALSE(source.isCountLoaded());
    // The count's query used up the first fault, so the page needs its own.
    faults_.failQueryPage(1, CloudError(CloudError::Code::networkUnavailable, "offline"));
    awaitTask(source.loadMore());
    EXPECT_FALSE(source.hasMoreData());
    EXPECT_FALSE(source.isLoading());
    ASSERT_EQ(printed_.size(), 2);
    EXPECT_TRUE(printed_[0].startsWith("Failed to fetch total count: "));
    EXPECT_TRUE(printed_[1].startsWith("Failed to load vistrels: "));
}

TEST_F(ProfileDataSourcesTest, aSourceDestroyedWhileItCountsEndsItsFirstLoadWithoutAPage)
{
    addVistrels("v", 3);
    auto source = std::make_unique<UserProfileDataSource>(async_, alice);
    QCoro::Task<void> first = source->loadInitial();
    // The task outlives its source, so the coroutine resumes with the object gone. One recorded
    // query means that it stopped there; a page would have been the second.
    source.reset();
    awaitTask(std::move(first));
    EXPECT_EQ(calls("query"), 1) << "the count's query only";
}

TEST_F(ProfileDataSourcesTest, aReloadDiscardsThePageOfTheGenerationBefore)
{
    addVistrels("v", 3);
    UserProfileDataSource source(async_, alice);
    QCoro::Task<void> older = source.loadMore();
    QCoro::Task<void> newer = source.reload();
    awaitTask(std::move(older));
    awaitTask(std::move(newer));
    // Both requests ask for the same three vistrels; had the older page been appended as well,
    // there would be six.
    EXPECT_EQ(source.records().size(), 3);
}

TEST_F(ProfileDataSourcesTest, favouritesKeepTheListOrderAndSkipDeletedRecords)
{
    const QStringList vistrels = addVistrels("f", 61);
    QList<CloudReference> favorites;
    for (const QString& name : vistrels) {
        // Prepending turns the list round: vistrels[60] comes first and vistrels[0] last. The
        // first 60 references therefore include the deleted 60 and 30, which leaves 58 records,
        // and the second page asks for vistrels[0] alone.
        favorites.prepend(CloudReference{CloudRecordID{name}});
    }
    // Three favourites whose records were deleted.
    for (const QString& name : {vistrels[0], vistrels[30], vistrels[60]}) {
        database_.deleteRecord(CloudRecordID{name});
    }
    int profileFetches = 0;
    UserFavoritesDataSource source(
        async_,
        countingFetch(favorites, profileFetches),
        alice);
    faults_.clearOperations();
    awaitTask(source.loadInitial());
    EXPECT_EQ(source.records().size(), 58); // 60 asked, two of them deleted
    EXPECT_TRUE(source.hasMoreData());
    // The 61st favourite alone, and its record is deleted.
    awaitTask(source.loadMore());
    EXPECT_EQ(source.records().size(), 58);
    EXPECT_FALSE(source.hasMoreData());
    const auto operations = faults_.operations();
    ASSERT_EQ(operations.size(), 2);
    EXPECT_EQ(operations[0].recordCount, 60);
    EXPECT_EQ(operations[1].recordCount, 1);
    // The second page works from the list fetched for the first.
    EXPECT_EQ(profileFetches, 1);
    QStringList expected;
    for (const CloudReference& reference : favorites) {
        if (!QStringList({vistrels[0], vistrels[30], vistrels[60]}).contains(reference.recordID.recordName)) {
            expected.append(reference.recordID.recordName);
        }
    }
    EXPECT_EQ(names(source.records()), expected);
}

TEST_F(ProfileDataSourcesTest, overlappingInitialLoadsOfTheFavouritesGiveOneFirstPage)
{
    const QStringList vistrels = addVistrels("f", 3);
    QList<CloudReference> favorites;
    for (const QString& name : vistrels) {
        favorites.append(CloudReference{CloudRecordID{name}});
    }
    int profileFetches = 0;
    UserFavoritesDataSource source(
        async_,
        countingFetch(favorites, profileFetches),
        alice);
    faults_.clearOperations();
    QCoro::Task<void> fromThePage = source.loadInitial(favorites);
    // The page passes the list it already has. The grid's call has none, yet it causes neither a
    // second record fetch nor a read of the profile.
    QCoro::Task<void> fromTheGrid = source.loadInitial();
    awaitTask(std::move(fromThePage));
    awaitTask(std::move(fromTheGrid));
    EXPECT_EQ(names(source.records()), vistrels);
    EXPECT_EQ(calls("fetch"), 1);
    EXPECT_EQ(profileFetches, 0);

    // An empty list asks for nothing.
    UserFavoritesDataSource empty(async_, [&](QString) -> QCoro::Task<QList<CloudReference>> { co_return {}; },
                                  alice);
    faults_.clearOperations();
    awaitTask(empty.loadInitial(QList<CloudReference>{}));
    EXPECT_FALSE(empty.hasMoreData());
    EXPECT_TRUE(faults_.operations().isEmpty());

    // A reload reads the list from the profile again.
    awaitTask(source.reload());
    EXPECT_EQ(profileFetches, 1);
    EXPECT_EQ(names(source.records()), vistrels);
}

} // namespace
