#include "CardServicesTest.h"
#include "VistrelPromotionCard.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

class CardContextMenuTest : public CardServicesTest {
public:
    QStringList titles(const QString& vistrelID)
    {
        QStringList made;
        for (const VistrelPromotionMenuAction* action : card_.makeContextMenu(vistrelID, &owner_)) {
            made.append(action->title());
        }
        return made;
    }

    void choose(const QString& vistrelID, const QString& title)
    {
        for (VistrelPromotionMenuAction* action : card_.makeContextMenu(vistrelID, &owner_)) {
            if (action->title() == title) {
                action->runMenuAction();
                return;
            }
        }
        ADD_FAILURE() << "no " << title.toStdString() << " for " << vistrelID.toStdString();
    }

    QObject owner_;
    VistrelPromotionCard card_{{*store_, manager(), profiles_}};
};

TEST_F(CardContextMenuTest, theItemsFollowTheLibraryTheDownloadsAndTheFavourites)
{
    addEntity(QStringLiteral("in-library"), QStringLiteral("in-library"));
    addEntity(QStringLiteral("dl-1"), QStringLiteral("dl-1"));
    dataStore().context().save();
    awaitTask(profiles_.addFavorite(QStringLiteral("loved")));
    awaitTask(profiles_.addFavorite(QStringLiteral("in-library")));
    container_->faults().setDelay(std::chrono::milliseconds(200));
    QCoro::Task<> download = manager().startDownload(QStringLiteral("dl-1"));

    const struct {
        const char* id;
        QStringList expected;
    } cases[] = {
        {"elsewhere", {"Download", "Favorite"}},
        {"loved", {"Download", "Unfavorite"}},
        {"in-library", {"Unfavorite"}},
        // Downloading while already in the library still offers the cancel.
        {"dl-1", {"Cancel Download", "Favorite"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titles(QString::fromUtf8(c.id)), c.expected) << c.id;
    }
    EXPECT_TRUE(store_->hasLoadedDownloadedIDs());
    manager().downloadManager().cancelDownload(QStringLiteral("dl-1"));
    awaitTask(std::move(download));
    container_->faults().setDelay(std::chrono::milliseconds(0));
}

TEST_F(CardContextMenuTest, theFirstMenuReadsTheLibraryOnceAndLaterOnesUseTheSets)
{
    addEntity(QStringLiteral("rec"), QStringLiteral("ident"));
    QSignalSpy refetches(store_.get(), &VistrelCardStatusStore::downloadedIDsChanged);
    EXPECT_EQ(titles(QStringLiteral("ident")), QStringList{QStringLiteral("Favorite")});
    EXPECT_EQ(titles(QStringLiteral("rec")), QStringList{QStringLiteral("Favorite")});
    EXPECT_EQ(refetches.count(), 1);
}

TEST_F(CardContextMenuTest, downloadThenCancelThenDownloadToTheEnd)
{
    container_->faults().setDelay(std::chrono::milliseconds(300));
    choose(QStringLiteral("dl-2"), QStringLiteral("Download"));
    ASSERT_TRUE(
        processEventsUntil([&] { return store_->downloadingIDs().contains(QStringLiteral("dl-2")); }));
    EXPECT_EQ(titles(QStringLiteral("dl-2")).value(0), QStringLiteral("Cancel Download"));
    choose(QStringLiteral("dl-2"), QStringLiteral("Cancel Download"));
    ASSERT_TRUE(processEventsUntil([&] { return store_->downloadingIDs().isEmpty(); }));
    EXPECT_EQ(titles(QStringLiteral("dl-2")).value(0), QStringLiteral("Download"));

    container_->faults().setDelay(std::chrono::milliseconds(0));
    choose(QStringLiteral("dl-2"), QStringLiteral("Download"));
    // Imported first, then the download leaves the manager.
    ASSERT_TRUE(processEventsUntil([&] {
        return store_->downloadedIDs().contains(QStringLiteral("dl-2")) && store_->downloadingIDs().isEmpty();
    }));
    EXPECT_EQ(titles(QStringLiteral("dl-2")), QStringList{QStringLiteral("Favorite")});
    // Cancelling what is not downloading does nothing.
    manager().downloadManager().cancelDownload(QStringLiteral("dl-2"));
    EXPECT_TRUE(store_->downloadedIDs().contains(QStringLiteral("dl-2")));
}

TEST_F(CardContextMenuTest, aFavouriteItemAsksForWhatItsTitleSays)
{
    awaitTask(profiles_.addFavorite(QStringLiteral("loved")));
    QList<VistrelPromotionMenuAction*> stale = card_.makeContextMenu(QStringLiteral("loved"), &owner_);
    ASSERT_EQ(stale.last()->title(), QStringLiteral("Unfavorite"));

    choose(QStringLiteral("loved"), QStringLiteral("Unfavorite"));
    ASSERT_TRUE(processEventsUntil([&] { return !profiles_.isFavorite(QStringLiteral("loved")); }));
    EXPECT_EQ(titles(QStringLiteral("loved")).last(), QStringLiteral("Favorite"));

    // A menu made before the change still removes: a toggle would add back what it showed as a
    // favourite, within the second the embedded database takes at most.
    stale.last()->runMenuAction();
    EXPECT_FALSE(processEventsUntil([&] { return profiles_.isFavorite(QStringLiteral("loved")); }, 1000));

    choose(QStringLiteral("loved"), QStringLiteral("Favorite"));
    ASSERT_TRUE(processEventsUntil([&] { return profiles_.isFavorite(QStringLiteral("loved")); }));
}

TEST_F(CardContextMenuTest, twoMenusAreIndependent)
{
    const QList<VistrelPromotionMenuAction*> first = card_.makeContextMenu(QStringLiteral("a"), &owner_);
    const QList<VistrelPromotionMenuAction*> second = card_.makeContextMenu(QStringLiteral("b"), &owner_);
    second.last()->runMenuAction();
    ASSERT_TRUE(processEventsUntil([&] { return profiles_.isFavorite(QStringLiteral("b")); }));
    EXPECT_FALSE(profiles_.isFavorite(QStringLiteral("a")));
    EXPECT_NE(first.last(), second.last());
    EXPECT_EQ(first.last()->parent(), &owner_);
}

} // namespace
