#include "CardServicesTest.h"
#include "Catalog.h"

#include <gtest/gtest.h>

namespace {

using Ids = QSet<QString>;

class CardStatusStoreTest : public CardServicesTest {};

TEST_F(CardStatusStoreTest, beforeAnyMenuDownloadsOnlyMoveTheDownloadingSet)
{
    QSignalSpy downloading(store_.get(), &VistrelCardStatusStore::downloadingIDsChanged);
    QSignalSpy downloaded(store_.get(), &VistrelCardStatusStore::downloadedIDsChanged);
    QCoro::Task<> download = manager().startDownload(QStringLiteral("dl-1"));
    EXPECT_EQ(store_->downloadingIDs(), Ids{QStringLiteral("dl-1")});
    awaitTask(std::move(download));
    EXPECT_TRUE(store_->downloadingIDs().isEmpty());
    EXPECT_GE(downloading.count(), 2);
    EXPECT_EQ(downloaded.count(), 0);
    EXPECT_TRUE(store_->downloadedIDs().isEmpty());
    EXPECT_FALSE(store_->hasLoadedDownloadedIDs());
}

TEST_F(CardStatusStoreTest, aRefreshCollectsBothIdentifiersOfEveryEntityUnsavedOnesIncluded)
{
    addEntity(QStringLiteral("rec-a"), QStringLiteral("id-a"));
    addEntity(QString(), QStringLiteral("id-b"));
    addEntity(std::nullopt, QStringLiteral("id-b"));
    // Saving gives an entity without an identifier one of its own.
    Vistrel* saved = addEntity(QStringLiteral("rec-c"), QString());
    dataStore().context().save();
    addEntity(QStringLiteral("unsaved"), QString());
    store_->refreshDownloadedIDs();
    EXPECT_TRUE(store_->hasLoadedDownloadedIDs());
    EXPECT_EQ(store_->downloadedIDs(), (Ids{QStringLiteral("rec-a"), QStringLiteral("id-a"),
                                            QStringLiteral("id-b"), QStringLiteral("rec-c"),
                                            saved->identifier().value_or(QString()), QStringLiteral("unsaved")}));
}

TEST_F(CardStatusStoreTest, onceLoadedOnlyVistrelChangesAndEndedDownloadsRefetch)
{
    Vistrel* kept = addEntity(QStringLiteral("rec-a"), QStringLiteral("id-a"));
    dataStore().context().save();
    store_->refreshDownloadedIDs();
    QSignalSpy refetches(store_.get(), &VistrelCardStatusStore::downloadedIDsChanged);

    // Catalog entities change without a refetch.
    Catalog* catalog = dataStore().context().insert<Catalog>();
    dataStore().context().processPendingChanges();
    dataStore().context().deleteObject(catalog);
    dataStore().context().processPendingChanges();
    EXPECT_EQ(refetches.count(), 0);

    // A download that starts does not refetch; its end does, and brings the imported entity.
    QCoro::Task<> download = manager().startDownload(QStringLiteral("dl-1"));
    EXPECT_EQ(refetches.count(), 0);
    awaitTask(std::move(download));
    EXPECT_TRUE(store_->downloadedIDs().contains(QStringLiteral("dl-1")));
    const int afterDownload = int(refetches.count());
    EXPECT_GE(afterDownload, 1);

    // A deleted entity leaves at the next change notification.
    dataStore().context().deleteObject(kept);
    dataStore().context().processPendingChanges();
    EXPECT_GT(refetches.count(), afterDownload);
    EXPECT_FALSE(store_->downloadedIDs().contains(QStringLiteral("rec-a")));
    EXPECT_FALSE(store_->downloadedIDs().contains(QStringLiteral("id-a")));
}

TEST_F(CardStatusStoreTest, aCancelledDownloadLeavesAndRefetchesWithNothingNew)
{
    store_->refreshDownloadedIDs();
    container_->faults().setDelay(std::chrono::milliseconds(300));
    QCoro::Task<> download = manager().startDownload(QStringLiteral("dl-2"));
    ASSERT_TRUE(store_->downloadingIDs().contains(QStringLiteral("dl-2")));
    QSignalSpy refetches(store_.get(), &VistrelCardStatusStore::downloadedIDsChanged);
    manager().downloadManager().cancelDownload(QStringLiteral("dl-2"));
    awaitTask(std::move(download));
    container_->faults().setDelay(std::chrono::milliseconds(0));
    EXPECT_TRUE(store_->downloadingIDs().isEmpty());
    EXPECT_GE(refetches.count(), 1);
    EXPECT_TRUE(store_->downloadedIDs().isEmpty());
}

TEST_F(CardStatusStoreTest, vistrelChangesAreFoundInEveryKindOfChange)
{
    ManagedObject* vistrel = addEntity(QStringLiteral("v"), QStringLiteral("v"));
    ManagedObject* catalog = dataStore().context().insert<Catalog>();
    using Changes = ManagedObjectContext::Changes;
    const struct {
        const char* name;
        Changes changes;
        bool expected;
    } cases[] = {
        {"none", Changes{}, false},
        {"catalog inserted", Changes{{catalog}, {}, {}}, false},
        {"catalog everywhere", Changes{{catalog}, {catalog}, {catalog}}, false},
        {"vistrel inserted", Changes{{vistrel}, {}, {}}, true},
        {"vistrel updated", Changes{{}, {vistrel}, {}}, true},
        {"vistrel deleted", Changes{{}, {}, {vistrel}}, true},
        {"mixed", Changes{{catalog}, {}, {vistrel}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VistrelCardStatusStore::containsVistrelChanges(c.changes), c.expected) << c.name;
    }
}

} // namespace
