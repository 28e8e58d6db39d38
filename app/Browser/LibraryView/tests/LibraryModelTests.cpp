#include "LibraryTest.h"
#include "LibrarySortOptions.h"
#include "LibraryViewModel.h"
#include "StoreError.h"
#include "Vistrel.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class LibraryViewModelTest : public LibraryTest {
protected:
    LibraryViewModel& model()
    {
        if (!model_) {
            model_ = std::make_unique<LibraryViewModel>(services_, dataStore().context());
        }
        return *model_;
    }

    QStringList ids() const
    {
        QStringList ids;
        for (const LibraryItem& item : model_->items()) {
            ids << item.id() + (item.isRemote() ? QStringLiteral("(remote)") : QString());
        }
        return ids;
    }

    // Loads the section and waits until the list is in.
    void load(LibrarySection section)
    {
        model().setSelectedSection(section);
        waitUntil([&] {
            return !model().isLoading() && (!logLines(QStringLiteral("[LibraryData] loaded")).isEmpty() ||
                                            !logLines(QStringLiteral("favoritesLoad complete")).isEmpty() ||
                                            !logLines(QStringLiteral("favoritesLoad empty")).isEmpty());
        });
    }

    std::unique_ptr<LibraryViewModel> model_;
};

} // namespace

TEST_F(LibraryViewModelTest, AllListsTheStoreNewestFirstAndAnEmptyStoreEndsLoading)
{
    load(LibrarySection::all);
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_FALSE(model().isLoading());

    addLocal(QStringLiteral("old"), QStringLiteral("Old"), 30);
    addLocal(QStringLiteral("new"), QStringLiteral("New"), 10);
    waitUntil([&] { return ids().size() == 2; });
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
    EXPECT_EQ(storedSection_, LibrarySection::all);
}

TEST_F(LibraryViewModelTest, FavoritesListLocalOnesInStoreOrderThenTheCloudRecords)
{
    addLocal(QStringLiteral("A"), QStringLiteral("Alpha"), 30);
    addLocal(QStringLiteral("C"), QStringLiteral("Gamma"), 10);
    addLocal(QStringLiteral("X"), QStringLiteral("Not a favourite"), 5);
    addRemote(QStringLiteral("B"), QStringLiteral("Beta"));
    favorite({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    load(LibrarySection::favorites);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B(remote)")}));
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(logLines(QStringLiteral("[LibraryData] favoritesLoad split local=2 missingRemote=1")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryData] favoritesLoad complete items=3")).size(), 1);
}

TEST_F(LibraryViewModelTest, FavoritesWithoutCloudWork)
{
    struct Case {
        const char* name;
        QStringList favorites;
        QStringList expected;
        const char* line;
    };
    const QList<Case> cases{
        {"no favourites", {}, {}, "[LibraryData] favoritesLoad empty"},
        {"all stored", {QStringLiteral("A"), QStringLiteral("C")}, {QStringLiteral("C"), QStringLiteral("A")},
         "[LibraryData] favoritesLoad split local=2 missingRemote=0"},
    };
    addLocal(QStringLiteral("A"), QStringLiteral("Alpha"), 30);
    addLocal(QStringLiteral("C"), QStringLiteral("Gamma"), 10);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const QString& id : profiles_.favorites()) {
            awaitTask(profiles_.removeFavorite(id));
        }
        favorite(test.favorites);
        model_.reset();
        lines_.clear();
        container_->faults().clearOperations();
        load(LibrarySection::favorites);
        EXPECT_EQ(ids(), test.expected);
        EXPECT_EQ(logLines(QString::fromUtf8(test.line)).size(), 1);
        EXPECT_TRUE(fetchSizes().isEmpty());
    }
}

TEST_F(LibraryViewModelTest, AFailedCloudRequestLeavesTheLocalFavoritesAndEndsLoading)
{
    addLocal(QStringLiteral("A"), QStringLiteral("Alpha"), 30);
    favorite({QStringLiteral("A"), QStringLiteral("B")});
    container_->faults().setAccountAvailable(false);
    load(LibrarySection::favorites);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("A")}));
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(logLines(QStringLiteral("[LibraryData] favoritesLoad failed: ")).size(), 1);
}

TEST_F(LibraryViewModelTest, ALateCloudResultChangesNothingAfterASwitchToAll)
{
    addLocal(QStringLiteral("A"), QStringLiteral("Alpha"), 30);
    addRemote(QStringLiteral("B"), QStringLiteral("Beta"));
    favorite({QStringLiteral("A"), QStringLiteral("B")});
    holdCloud();
    model().setSelectedSection(LibrarySection::favorites);
    waitUntil([&] { return !logLines(QStringLiteral("missingRemote=1")).isEmpty(); });
    load(LibrarySection::all);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("A")}));
    release();
    waitUntil([&] { return !logLines(QStringLiteral("favoritesLoad fetchedRemote=1")).isEmpty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("A")}));
    EXPECT_TRUE(logLines(QStringLiteral("favoritesLoad complete")).isEmpty());
}

TEST_F(LibraryViewModelTest, OnlyTheLatestOfTwoQuickFavoritesChangesPublishes)
{
    addRemote(QStringLiteral("B"), QStringLiteral("Beta"));
    addRemote(QStringLiteral("D"), QStringLiteral("Delta"));
    favorite({QStringLiteral("B")});
    load(LibrarySection::favorites);
    ASSERT_EQ(ids(), (QStringList{QStringLiteral("B(remote)")}));
    lines_.clear();
    // The first change's load waits in the cloud while the second change arrives and loads.
    QObject::connect(&profiles_, &ProfileManager::favoritesChanged, &model(), [this] { holdNextCloudCall(); },
                     Qt::SingleShotConnection);
    awaitTask(profiles_.addFavorite(QStringLiteral("D")));
    waitUntil([&] { return logLines(QStringLiteral("favoritesLoad split local=0 missingRemote=2")).size() == 1; });
    awaitTask(profiles_.removeFavorite(QStringLiteral("B")));
    waitUntil([&] { return !logLines(QStringLiteral("favoritesLoad complete")).isEmpty(); });
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("D(remote)")}));
    release();
    waitUntil([&] { return logLines(QStringLiteral("favoritesLoad fetchedRemote=")).size() == 2; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("D(remote)")}));
    EXPECT_EQ(logLines(QStringLiteral("favoritesLoad complete")).size(), 1);
}

TEST_F(LibraryViewModelTest, AssigningTheSameSectionStoresAndReloads)
{
    load(LibrarySection::all);
    storedSection_.reset();
    lines_.clear();
    load(LibrarySection::all);
    EXPECT_EQ(storedSection_, LibrarySection::all);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryData] loadLibrary section=All")).size(), 1);
}

TEST_F(LibraryViewModelTest, TitleSearch)
{
    addLocal(QStringLiteral("s"), QStringLiteral("Sunset"), 30);
    addLocal(QStringLiteral("c"), QStringLiteral("Café"), 20);
    addLocal(QStringLiteral("b"), QStringLiteral("Blue sun rise"), 10);
    load(LibrarySection::all);
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("  \n"), {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("s")}},
        {QStringLiteral("SUN"), {QStringLiteral("b"), QStringLiteral("s")}},
        {QStringLiteral("sun "), {QStringLiteral("b")}},
        {QStringLiteral("cafe"), {}},
        {QStringLiteral("CAFÉ"), {QStringLiteral("c")}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        QStringList found;
        for (const LibraryItem& item : model().filteredItems(text)) {
            found << item.id();
        }
        EXPECT_EQ(found, expected);
    }
}

TEST_F(LibraryViewModelTest, AnIdentifierStillMissingIsAssignedAndSavedOnce)
{
    Vistrel& vistrel = addLocal(QStringLiteral("x"), QStringLiteral("X"), 1);
    vistrel.setIdentifier(std::nullopt);
    const LibraryItem item = LibraryItem::local(vistrel);
    const QString id = item.id();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(item.id(), id);
    EXPECT_FALSE(dataStore().context().hasChanges());
    EXPECT_EQ(logLines(QStringLiteral("[LibraryData] assignedIdentifier id=") + id).size(), 1);
}

TEST_F(LibraryViewModelTest, SectionSwitchesFilterTheFetchedResultsAndARefreshReadsTheStoreAgain)
{
    addLocal(QStringLiteral("a"), QStringLiteral("Alpha"), 1);
    load(LibrarySection::all);
    ASSERT_EQ(ids(), (QStringList{QStringLiteral("a")}));
    addLocal(QStringLiteral("b"), QStringLiteral("Beta"), 2);
    waitUntil([&] { return ids().size() == 2; });
    // The table goes away under the store, as on a damaged disk: only a read of the store notices.
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(dataStore().storeUrl());
        ASSERT_TRUE(raw.open());
        QSqlQuery(raw).exec(QStringLiteral("ALTER TABLE \"Vistrel\" RENAME TO \"Gone\""));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    for (const LibrarySection section : {LibrarySection::favorites, LibrarySection::all}) {
        lines_.clear();
        load(section);
    }
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(logLines(QStringLiteral("[LibraryData] loadLibrary failed: ")).isEmpty());

    // A failed read ends loading and keeps the items.
    lines_.clear();
    awaitTask(model().refresh());
    waitUntil([&] { return !logLines(QStringLiteral("[LibraryData] loadLibrary failed: ")).isEmpty(); });
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(LibrarySortOptionsTest, TheTitlesInMenuOrder)
{
    QStringList titles;
    for (const SortOption<LibraryItem>& option : librarySortOptions()) {
        titles << option.title;
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Newest"), QStringLiteral("Oldest"), QStringLiteral("Title"),
                                   QStringLiteral("Type"), QStringLiteral("Size")}));
}

TEST_F(LibraryViewModelTest, EverySortOptionIsAStrictWeakOrderOverLocalAndRemoteItems)
{
    QList<LibraryItem> items;
    items << LibraryItem::local(addLocal(QStringLiteral("a"), QStringLiteral("alpha"), 30, 3840, 2160))
          << LibraryItem::local(addLocal(QStringLiteral("b"), QStringLiteral("Alpha"), 30, 1920, 1080))
          << LibraryItem::local(addLocal(QStringLiteral("c"), QStringLiteral("beta"), 10, 2160, 3840));
    Vistrel& undated = addLocal(QStringLiteral("d"), QStringLiteral("Zulu"), 0, 0, 0);
    undated.setInsertedAt(std::nullopt);
    items << LibraryItem::local(undated);
    for (const char* name : {"r1", "r2"}) {
        VistrelRecord record(QString::fromUtf8(name));
        record.setTitle(QString::fromUtf8(name));
        record.setWidth(1280);
        record.setHeight(720);
        items << LibraryItem::remote(record);
    }
    for (const SortOption<LibraryItem>& option : librarySortOptions()) {
        SCOPED_TRACE(option.title.toStdString());
        const auto& less = option.comparator;
        const auto equivalent = [&](const LibraryItem& x, const LibraryItem& y) { return !less(x, y) && !less(y, x); };
        for (const LibraryItem& x : items) {
            EXPECT_FALSE(less(x, x)) << x.id().toStdString();
            for (const LibraryItem& y : items) {
                EXPECT_FALSE(less(x, y) && less(y, x));
                for (const LibraryItem& z : items) {
                    if (less(x, y) && less(y, z)) {
                        EXPECT_TRUE(less(x, z)) << x.id().toStdString() << y.id().toStdString() << z.id().toStdString();
                    }
                    if (equivalent(x, y) && equivalent(y, z)) {
                        EXPECT_TRUE(equivalent(x, z))
                            << x.id().toStdString() << y.id().toStdString() << z.id().toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(LibraryViewModelTest, TheSortOptionsOrders)
{
    const LibraryItem big = LibraryItem::local(addLocal(QStringLiteral("big"), QStringLiteral("b"), 30, 3840, 2160));
    const LibraryItem small = LibraryItem::local(addLocal(QStringLiteral("small"), QStringLiteral("A"), 10, 1920, 1080));
    const LibraryItem remote = LibraryItem::remote(VistrelRecord(QStringLiteral("r")));
    const auto option = [](const char* title) {
        for (const SortOption<LibraryItem>& option : librarySortOptions()) {
            if (option.title == QString::fromUtf8(title)) {
                return option.comparator;
            }
        }
        return std::function<bool(const LibraryItem&, const LibraryItem&)>();
    };
    EXPECT_TRUE(option("Newest")(small, big));
    EXPECT_TRUE(option("Oldest")(big, small));
    EXPECT_TRUE(option("Newest")(big, remote));
    EXPECT_TRUE(option("Oldest")(small, remote));
    EXPECT_FALSE(option("Newest")(remote, big));
    EXPECT_TRUE(option("Title")(small, big));
    EXPECT_TRUE(option("Size")(big, small));
    EXPECT_FALSE(option("Size")(small, big));
}

TEST_F(LibraryViewModelTest, LogSummaries)
{
    Vistrel& vistrel = addLocal(QStringLiteral("l"), QStringLiteral("L"), 1, 1920, 1080);
    vistrel.setDuration(8.456);
    vistrel.setFileSize(1234);
    VistrelRecord record(QStringLiteral("r"));
    record.setType(QStringLiteral("video"));
    record.setWidth(3840);
    record.setHeight(2160);
    EXPECT_EQ(LibraryItem::local(vistrel).logSummary(),
              QStringLiteral("id=l source=local recordID=nil media=video size=1920x1080 duration=8.46 bytes=1234"));
    EXPECT_EQ(LibraryItem::remote(record).logSummary(),
              QStringLiteral("id=r source=remote media=video size=3840x2160 duration=0.00 bytes=0"));
}
