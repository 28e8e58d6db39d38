#include "AppLogger.h"
#include "AwaitTask.h"
#include "CacheManager.h"
#include "CacheManagerAdapter.h"
#include "CoordinatorDoubles.h"
#include "Fixtures.h"
#include "PlayerTestSupport.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace CoordinatorDoubles;

namespace {

// The coordinator over the agent's real cache, in the test's temporary folder.
class CoordinatorCacheTest : public TemporaryFolderTest, protected CoordinatorHarness {
protected:
    CoordinatorCacheTest()
    {
        writeFile("VistrelWallpaper.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>VistrelWallpaper</string></dict></plist>");
        cache_ = std::make_unique<CacheManager>(Bundle(path("VistrelWallpaper.app")));
        adapter_ = std::make_unique<CacheManagerAdapter>(*cache_);
    }
    ~CoordinatorCacheTest() override
    {
        coordinator_.reset();
        manager_.reset();
        QCoreApplication::processEvents();
    }

    // An item whose library file is a copy of the fixture, format version 2 (copied, not unscrambled).
    PlaylistItem libraryItem(const QString& id, const QString& checksum)
    {
        QDir().mkpath(path("library"));
        const QString file = path("library/" + id + ".mp4");
        if (!QFileInfo::exists(file)) {
            EXPECT_TRUE(QFile::copy(Fixtures::path("h264.mp4"), file));
        }
        PlaylistItem value = PlayerTestSupport::item(id);
        value.url = QUrl::fromLocalFile(file);
        value.checksum = checksum;
        return value;
    }

    void start()
    {
        coordinator_ = std::make_unique<PlayerCoordinator>(services(
            26,
            [this](const ScreenInfo& screen, std::shared_ptr<PlayerModel>, bool isPrimary) {
                return std::make_unique<FakePlayer>(screen, isPrimary, playerLog_);
            },
            {}, adapter_.get()));
    }

    // One update pass over the mirrored queue of `items`.
    void pass(const QList<PlaylistItem>& items)
    {
        PlayerConfiguration configuration;
        configuration.mode = DisplayMode::mirrored;
        configuration.playbackState = PlaybackState::playing;
        configuration.mirrored.items = items;
        manager_->setConfiguration(configuration);
        manager_->update();
        ASSERT_TRUE(awaitTask(coordinator_->updatePlayerModels()));
    }

    QString copyOf(const PlaylistItem& item) const { return cache_->cacheFileURL(item); }
    QUrl playing() const
    {
        return coordinator_->playerModels().value(PlayerTestSupport::uuidA)->resolvedVideoURL();
    }

    std::unique_ptr<CacheManager> cache_;
    std::unique_ptr<CacheManagerAdapter> adapter_;
    std::unique_ptr<PlayerCoordinator> coordinator_;
    QStringList playerLog_;
};

} // namespace

TEST_F(CoordinatorCacheTest, AnUpdatePassDropsReplacedCopiesAndKeepsWhatTheQueueNames)
{
    const PlaylistItem first = libraryItem("a", "checksum-1");
    const PlaylistItem queued = libraryItem("b", "checksum-1");
    start();
    pass({first, queued});
    awaitTask(cache_->playableURL(queued));
    ASSERT_TRUE(QFileInfo::exists(copyOf(first)));
    EXPECT_EQ(playing(), QUrl::fromLocalFile(copyOf(first)));

    // The library file of "a" was replaced: its checksum names a new copy.
    const PlaylistItem replaced = libraryItem("a", "checksum-2");
    ASSERT_NE(copyOf(replaced), copyOf(first));
    pass({replaced, queued});
    EXPECT_FALSE(QFileInfo::exists(copyOf(first))) << "the replaced copy is gone";
    EXPECT_TRUE(QFileInfo::exists(copyOf(replaced)));
    EXPECT_EQ(playing(), QUrl::fromLocalFile(copyOf(replaced))) << "the new copy plays";
    EXPECT_TRUE(QFileInfo::exists(copyOf(queued))) << "a queued item keeps its copy";

    pass({replaced});
    EXPECT_FALSE(QFileInfo::exists(copyOf(queued)));
    EXPECT_TRUE(QFileInfo::exists(copyOf(replaced)));
}
