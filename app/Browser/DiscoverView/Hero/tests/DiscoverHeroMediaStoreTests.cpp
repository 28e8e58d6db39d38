/*
 * Drives the media store through whole visits to a hero, with scripted downloads and a clock that
 * moves only when a test moves it. Activating or focusing a page starts loads around it; the tests
 * then finish downloads by hand or advance the clock, and read the outcome from the store's ids,
 * its recorded paths and the source's lists of lookups and downloads. The order of these steps is
 * the subject of many tests: a download may end after the page has changed, after the hero was
 * hidden, after a reset, or after the store is gone.
 */
#include "DiscoverHeroMediaStore.h"
#include "ManualClock.h"
#include "ScriptedHeroMediaSource.h"
#include "TemporaryFolderTest.h"
#include "VistrelThumbnailStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// With no record given, the clip can only be the standard one: page("a0", "p0") has the artwork
// t-a0 and the clip key standard:p0. Without a preview id the page has no clip.
DiscoverHeroItem page(const QString& id, const std::optional<QString>& previewId = std::nullopt)
{
    return DiscoverHeroItem(
        VistrelCatalogItem(id, id + QStringLiteral(" title"), QStringLiteral("t-") + id, 1, previewId),
        std::nullopt);
}

QList<DiscoverHeroItem> pages(int count)
{
    QList<DiscoverHeroItem> list;
    for (int index = 0; index < count; ++index) {
        list.append(page(QStringLiteral("a%1").arg(index), QStringLiteral("p%1").arg(index)));
    }
    return list;
}

// Finds no file and fetches none, so the artwork a test sees is what it put into the thumbnail
// cache itself. A load of any other id ends without a result.
class NoThumbnailFiles : public ThumbnailFileSource {
public:
    std::optional<QString> localCachedFileURL(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString&) override
    {
        co_return std::nullopt;
    }
};

// The stores made here refer to these members and do not own them. Each test keeps its store in a
// local variable, so the store is destroyed before the members it uses, and a test may also
// destroy it early while a download is still open.
class DiscoverHeroMediaStoreTest : public TemporaryFolderTest {
protected:
    DiscoverHeroMediaStoreTest() { thumbnails_.setFileSource(&files_); }

    std::unique_ptr<DiscoverHeroMediaStore> makeStore()
    {
        return std::make_unique<DiscoverHeroMediaStore>(
            DiscoverHeroMediaStore::Environment{&thumbnails_, &media_, &clock_});
    }
    // A clip file in the catalog cache.
    QString cacheClip(const QString& key)
    {
        // The file has to exist on disk, because the store does not play a recorded path whose
        // file has gone. Its content is no real movie; the tests look at ids and paths, not at
        // frames.
        const QString file = writeFile(key + QStringLiteral(".mov"), "clip");
        media_.cached.insert(key, file);
        return file;
    }
    // Ends a download, then lets the loads it set off run.
    void finishDownload(const QString& key, const std::optional<QString>& path)
    {
        media_.finishDownload(key, path);
        settle();
    }
    // Advancing by 0 leaves the time as it is but lets calls that are already due run; the event
    // loop then delivers what is posted. No deferred interval passes here, so settling never
    // brings the background preload forward.
    void settle()
    {
        clock_.advance(0);
        QCoreApplication::processEvents();
    }

    NoThumbnailFiles files_;
    VistrelThumbnailStore thumbnails_;
    ScriptedHeroMediaSource media_;
    ManualClock clock_;
};

} // namespace

TEST(DiscoverHeroMediaWindow, TheCurrentPageAndItsNeighbours)
{
    struct Case {
        int around;
        int count;
        QList<int> window;
    };
    // The index is first brought into range, then one page is taken on each side where there is
    // one. For 9 of 5 the index becomes 4 and the window is {3, 4}; for -2 it becomes 0 and the
    // window is {0, 1}. No pages give an empty window.
    const QList<Case> cases{{0, 5, {0, 1}},    {4, 5, {3, 4}}, {9, 5, {3, 4}}, {-2, 5, {0, 1}},
                            {2, 5, {1, 2, 3}}, {0, 1, {0}},    {7, 1, {0}},    {3, 0, {}}};
    for (const Case& item : cases) {
        EXPECT_EQ(DiscoverHeroMediaStore::mediaWindow(item.around, item.count), item.window)
            << item.around << " of " << item.count;
    }
}

TEST_F(DiscoverHeroMediaStoreTest, TheDesiredPageWinsOverTheInitialOneThenTheFirst)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(3);
    EXPECT_EQ(store->resolvedCurrentItem(items, std::nullopt)->id, QStringLiteral("a0"));
    EXPECT_EQ(store->resolvedCurrentItem(items, QStringLiteral("a2"))->id, QStringLiteral("a2"));
    store->setDesiredItemID(QStringLiteral("a1"));
    EXPECT_EQ(store->resolvedCurrentItem(items, QStringLiteral("a2"))->id, QStringLiteral("a1"));
    // An id that is not among the pages is passed over rather than taken as an answer: first the
    // initial page a2 steps in, and when that is missing too, the first page does.
    store->setDesiredItemID(QStringLiteral("gone"));
    EXPECT_EQ(store->resolvedCurrentItem(items, QStringLiteral("a2"))->id, QStringLiteral("a2"));
    EXPECT_EQ(store->resolvedCurrentItem(items, QStringLiteral("gone"))->id, QStringLiteral("a0"));
    EXPECT_FALSE(store->resolvedCurrentItem({}, QStringLiteral("a0")));
}

TEST_F(DiscoverHeroMediaStoreTest, AnUnchangedWindowLoadsNothingAndANewClipLoadsAgain)
{
    auto store = makeStore();
    QList<DiscoverHeroItem> items = pages(5);
    store->preload(items, 2);
    EXPECT_EQ(store->lastVisibleMediaIDs(),
              (QStringList{"a1|t-a1|standard:p1", "a2|t-a2|standard:p2", "a3|t-a3|standard:p3"}));
    // The lookups are made within preload() itself, so nothing has to settle first. The copy is
    // compared with the whole list later, which would show even one extra lookup.
    const QStringList firstLookups = media_.lookups;
    EXPECT_EQ(firstLookups, (QStringList{"standard:p1", "standard:p2", "standard:p3"}));
    store->preload(items, 2);
    EXPECT_EQ(media_.lookups, firstLookups);
    // The page and its artwork stay the same, but its key changes from a3|t-a3|standard:p3 to
    // a3|t-a3|large:big3. That alone makes the window count as new.
    items[3].previewAsset = DiscoverHeroPreviewAsset::large(QStringLiteral("big3"));
    store->preload(items, 2);
    EXPECT_EQ(media_.lookups.last(), QStringLiteral("large:big3"));
}

TEST_F(DiscoverHeroMediaStoreTest, TheOtherPagesLoadNearestFirstAndOnlyTheTwoNearestDownload)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(8);
    store->focus(items, QStringLiteral("a3"));
    settle();
    // The window (2, 3, 4) at once: the current page downloads first, its neighbours after.
    EXPECT_EQ(media_.downloads, (QStringList{"standard:p3", "standard:p2", "standard:p4"}));
    // Drops the lookups of the window, so that the list below holds the deferred pages only.
    media_.lookups.clear();
    // Five pages lie outside the window, and each step brings one of them. From page 3 the
    // distances are 2 for pages 1 and 5, 3 for 0 and 6, and 4 for 7; at equal distance the lower
    // index goes first. These steps only look in the cache, so the downloads stay at three.
    for (int step = 0; step < 5; ++step) {
        clock_.advance(DiscoverHeroMediaStore::deferredThumbnailInterval);
    }
    EXPECT_EQ(media_.lookups,
              (QStringList{"standard:p1", "standard:p5", "standard:p0", "standard:p6", "standard:p7"}));
    EXPECT_EQ(media_.downloads.size(), 3);
    clock_.advance(DiscoverHeroMediaStore::deferredDownloadInterval);
    settle();
    EXPECT_EQ(media_.downloads.mid(3), QStringList{"standard:p1"});
    // The download of p1 is still open here, so the next one waits for its interval and not for
    // the one before it to end.
    clock_.advance(DiscoverHeroMediaStore::deferredDownloadInterval);
    settle();
    EXPECT_EQ(media_.downloads.mid(3), (QStringList{"standard:p1", "standard:p5"}));
    // However long the wait, the total stays at the three of the window plus the two nearest.
    clock_.advance(10000);
    EXPECT_EQ(media_.downloads.size(), 5);
}

TEST_F(DiscoverHeroMediaStoreTest, ABackgroundPreloadExistsOnlyForPagesOutsideTheWindow)
{
    struct Case {
        int count;
        QString current;
        bool deferred;
    };
    // Around a0 the window is {0, 1}, which covers two pages but leaves out the third; around a1
    // it is {0, 1, 2} and covers all three.
    const QList<Case> cases{{1, "a0", false}, {2, "a0", false}, {3, "a1", false}, {3, "a0", true}};
    for (const Case& item : cases) {
        auto store = makeStore();
        store->focus(pages(item.count), item.current);
        EXPECT_EQ(store->hasDeferredPreload(), item.deferred)
            << item.count << " " << item.current.toStdString();
    }
    auto store = makeStore();
    store->focus(pages(3), QStringLiteral("a0"));
    media_.lookups.clear();
    clock_.advance(DiscoverHeroMediaStore::deferredThumbnailInterval);
    EXPECT_EQ(media_.lookups, QStringList{"standard:p2"});
    // Focusing an empty list also drops a preload that was set up for earlier pages.
    store->focus({}, std::nullopt);
    EXPECT_FALSE(store->hasDeferredPreload());
}

TEST_F(DiscoverHeroMediaStoreTest, CancellingDuringAWaitStillLoadsThatPageThenEnds)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(8);
    store->focus(items, QStringLiteral("a3"));
    // Stops 80 short of the first interval of 180, so page 1 is still being waited for when the
    // next focus cancels the preload.
    clock_.advance(100);
    // The clock does not move after this, so a lookup that appears can only come from the second
    // focus and the wait it cuts short.
    media_.lookups.clear();
    store->focus(items, QStringLiteral("a3"));
    // The cut-short wait was page 1's; the new preload starts over.
    EXPECT_EQ(media_.lookups.first(), QStringLiteral("standard:p1"));
}

TEST_F(DiscoverHeroMediaStoreTest, PlaybackMovesThroughItsFourStates)
{
    auto store = makeStore();
    // The middle page has no clip on purpose: activating it must stop the player rather than leave
    // the clip of the page before running.
    const QList<DiscoverHeroItem> items{page("a0", QStringLiteral("p0")), page("a1"),
                                        page("a2", QStringLiteral("p2"))};
    DiscoverHeroPreviewPlaybackController& controller = *store->previewPlaybackController();

    // Hidden: nothing starts before the hero is on screen.
    EXPECT_FALSE(store->isPlaybackVisible());
    // Waiting: visible, the clip not yet on disk.
    store->activate(items, std::nullopt);
    settle();
    EXPECT_TRUE(store->isPlaybackVisible());
    EXPECT_EQ(store->pendingPreviewAssetID(), QStringLiteral("standard:p0"));
    EXPECT_FALSE(store->activePreviewAssetID());
    // Playing: the download ends and the clip starts.
    const QString file = writeFile(QStringLiteral("p0.mov"), "clip");
    finishDownload(QStringLiteral("standard:p0"), file);
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p0"));
    EXPECT_EQ(controller.currentURL(), file);
    // No clip: a page without one stops the player and clears both ids.
    store->activatePreview(items[1].previewAsset);
    EXPECT_FALSE(store->activePreviewAssetID());
    EXPECT_FALSE(store->pendingPreviewAssetID());
    EXPECT_FALSE(controller.currentAssetID());
    // Stopping takes the player off the item; pausing would leave it attached.
    EXPECT_FALSE(controller.isAttached());
    // Hidden again with no pages.
    store->activate({}, std::nullopt);
    EXPECT_FALSE(store->isPlaybackVisible());
}

TEST_F(DiscoverHeroMediaStoreTest, ADownloadEndingElsewhereIsKeptAndStartsOnReturn)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(3);
    const QString second = cacheClip(QStringLiteral("standard:p1"));
    store->activate(items, std::nullopt);
    // This clip was in the cache from the start, so it is active as soon as the call returns. The
    // download for page 0 stays open meanwhile.
    store->activatePreview(items[1].previewAsset);
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p1"));
    // The path is recorded, but p0 is no longer the clip that is wanted, so it must not take the
    // player from p1.
    finishDownload(QStringLiteral("standard:p0"), writeFile(QStringLiteral("p0.mov"), "clip"));
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p1"));
    EXPECT_TRUE(store->previewURLs().contains(QStringLiteral("standard:p0")));
    store->activatePreview(items[0].previewAsset);
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p0"));
    EXPECT_EQ(second, store->previewURLs().value(QStringLiteral("standard:p1")));
}

TEST_F(DiscoverHeroMediaStoreTest, HidingPausesAndReturningResumesTheSameClipWithoutReloading)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(2);
    cacheClip(QStringLiteral("standard:p0"));
    DiscoverHeroPreviewPlaybackController& controller = *store->previewPlaybackController();
    store->activate(items, std::nullopt);
    EXPECT_EQ(controller.loadCount(), 1);
    store->pausePlayback();
    EXPECT_FALSE(store->isPlaybackVisible());
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p0"));
    // The controller still holds the same asset id and path, so it goes on with the loaded clip. A
    // second load would raise the count to 2 and start the clip over.
    store->activate(items, std::nullopt);
    store->activatePreview(items[0].previewAsset);
    EXPECT_EQ(controller.loadCount(), 1);
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p0"));
}

TEST_F(DiscoverHeroMediaStoreTest, AHiddenHeroRecordsADownloadButStartsNothing)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(1);
    store->activate(items, std::nullopt);
    // Hiding comes before the download ends. The load is not cancelled and its path is kept for a
    // later visit, but a hidden hero must not start the player.
    store->pausePlayback();
    finishDownload(QStringLiteral("standard:p0"), writeFile(QStringLiteral("p0.mov"), "clip"));
    EXPECT_TRUE(store->previewURLs().contains(QStringLiteral("standard:p0")));
    EXPECT_FALSE(store->activePreviewAssetID());
    EXPECT_FALSE(store->previewPlaybackController()->currentAssetID());
}

TEST_F(DiscoverHeroMediaStoreTest, AClipThatFailsIsForgottenWarnedOnceAndTriedAgainLater)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(1);
    store->activate(items, std::nullopt);
    // No copy of the path kept here: the store and the controller hold the only ones.
    finishDownload(QStringLiteral("standard:p0"), writeFile(QStringLiteral("p0.mov"), "not a movie"));
    DiscoverHeroPreviewPlaybackController& controller = *store->previewPlaybackController();
    // The controller passes a failure on only while it has a clip. Without one the signal below
    // would reach nobody, and the checks after it would mean nothing.
    ASSERT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p0"));
    // The player's report, as the controller passes it on to the store, which stops the controller.
    emit controller.player().failed(QStringLiteral("invalid data"));
    EXPECT_FALSE(store->activePreviewAssetID());
    EXPECT_FALSE(store->previewURLs().contains(QStringLiteral("standard:p0")));
    // The store stops the controller while the failure is still being delivered, which clears the
    // id and the path the controller holds. That is why the controller sends copies of them.
    EXPECT_FALSE(controller.currentAssetID());
    // The next activation of that clip downloads it again.
    const int downloads = int(media_.downloads.size());
    store->activatePreview(items[0].previewAsset);
    settle();
    EXPECT_EQ(media_.downloads.size(), downloads + 1);
}

TEST_F(DiscoverHeroMediaStoreTest, AFileGoneSinceItWasFoundIsFetchedAgain)
{
    auto store = makeStore();
    const QList<DiscoverHeroItem> items = pages(2);
    const QString file = cacheClip(QStringLiteral("standard:p1"));
    store->activate(items, std::nullopt);
    // Page 0 is in view, but its neighbour's path is recorded already. The rest of the test
    // depends on that entry.
    ASSERT_EQ(store->previewURLs().value(QStringLiteral("standard:p1")), file);
    QFile::remove(file);
    // With the file and the cache entry both gone, neither the recorded path nor a new lookup
    // leads to a clip, so a download is the only way left.
    media_.cached.clear();
    store->activatePreview(items[1].previewAsset);
    EXPECT_FALSE(store->activePreviewAssetID());
    EXPECT_EQ(media_.downloads.last(), QStringLiteral("standard:p1"));
    const QString fresh = writeFile(QStringLiteral("fresh.mov"), "clip");
    finishDownload(QStringLiteral("standard:p1"), fresh);
    EXPECT_EQ(store->activePreviewAssetID(), QStringLiteral("standard:p1"));
}

TEST_F(DiscoverHeroMediaStoreTest, NothingWritesAfterAResetOrOnceTheStoreIsGone)
{
    auto cachedThumbnail = std::make_shared<CachedThumbnail>(writeFile(QStringLiteral("t.png"), "x"), 1);
    thumbnails_.cache().insert(QStringLiteral("t-a0"), cachedThumbnail);
    auto store = makeStore();
    store->activate(pages(2), std::nullopt);
    const int revision = store->imageRevision();
    EXPECT_EQ(store->thumbnail(QStringLiteral("t-a0")), cachedThumbnail);
    // This resets the store's contents and the object lives on. The download of p0 that is still
    // open belongs to a load from before the reset, so it may no longer record its path when it
    // ends.
    store->reset();
    EXPECT_EQ(store->imageRevision(), revision + 1);
    // The cache in thumbnails_ is not emptied by the reset, so the artwork is still found.
    EXPECT_EQ(store->thumbnail(QStringLiteral("t-a0")), cachedThumbnail);
    EXPECT_FALSE(store->thumbnail(QString()));
    finishDownload(QStringLiteral("standard:p0"), writeFile(QStringLiteral("p0.mov"), "clip"));
    EXPECT_TRUE(store->previewURLs().isEmpty());
    EXPECT_FALSE(store->activePreviewAssetID());

    store->activate(pages(2), std::nullopt);
    settle();
    // Here the pointer is reset, which destroys the store while its loads are waiting. The source
    // and the clock live on in the fixture, so the download can still end and the time can still
    // pass.
    store.reset();
    finishDownload(QStringLiteral("standard:p0"), writeFile(QStringLiteral("p0b.mov"), "clip"));
    // The tasks of the destroyed store wake into nothing.
    clock_.advance(10000);
}

TEST_F(DiscoverHeroMediaStoreTest, AnEmptyThumbnailIdLoadsNothingAndACachedOneNeedsNoTask)
{
    auto store = makeStore();
    store->loadThumbnail(QString(), DiscoverHeroMediaStore::Priority::high);
    EXPECT_EQ(store->thumbnailTaskCount(), 0);
    EXPECT_EQ(store->imageRevision(), 0);
    thumbnails_.cache().insert(QStringLiteral("held"),
                               std::make_shared<CachedThumbnail>(writeFile(QStringLiteral("h.png"), "x"), 1));
    // Even at low priority, artwork that is already in the cache is taken within the call: no task
    // is counted, and the revision rises at once so that the views read it.
    store->loadThumbnail(QStringLiteral("held"), DiscoverHeroMediaStore::Priority::low);
    EXPECT_EQ(store->thumbnailTaskCount(), 0);
    EXPECT_EQ(store->imageRevision(), 1);
    EXPECT_EQ(store->thumbnailSource(QStringLiteral("held")), QStringLiteral("image://vistrelthumb/held"));
    EXPECT_EQ(store->thumbnailSource(QStringLiteral("missing")), QString());
    // A high priority load of an unknown id does get a task. The file source has nothing for it,
    // so the task must remove itself without raising the revision.
    store->loadThumbnail(QStringLiteral("missing"), DiscoverHeroMediaStore::Priority::high);
    settle();
    // Not to be had: the task went, the revision stayed.
    EXPECT_EQ(store->thumbnailTaskCount(), 0);
    EXPECT_EQ(store->imageRevision(), 1);
}
