#include "CatalogTest.h"
#include "CloudAssetStore.h"
#include "Fixtures.h"
#include "IdentifierError.h"
#include "PreviewManager.h"
#include "PreviewRecords.h"
#include "SimpleError.h"
#include "VideoPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <sys/stat.h>

namespace {

// Preview clips on the embedded cloud: "clip-a" and "clip-b" hold one, "bare" has no "resource".
class PreviewManagerTest : public CatalogTest {
public:
    PreviewManagerTest()
    {
        records = previewRecords();
        save(records);
    }
    ~PreviewManagerTest() override
    {
        for (VideoPlayer* player : players) {
            PreviewManager::releasePlayer(player);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    VideoPlayer* take(QCoro::Task<VideoPlayer*> task)
    {
        VideoPlayer* player = awaitTask(std::move(task));
        players.append(player);
        return player;
    }
    int fetches() const { return int(fetchSizes().size()); }
    QString cachedFile(const QString& name) const
    {
        return QDir(folder).filePath(name + QStringLiteral(".mov"));
    }

    QList<CloudRecord> records;
    QString folder = path(QStringLiteral("cache/Vistrel/PreviewCache"));
    PreviewManager previews{cloud_, folder};
    QList<VideoPlayer*> players;
};

TEST_F(PreviewManagerTest, twoRequestsAtOnceShareOneFetchAndGetAPlayerEach)
{
    const int before = fetches();
    QCoro::Task<VideoPlayer*> first = previews.player(QStringLiteral("clip-a"));
    QCoro::Task<VideoPlayer*> second = previews.player(QStringLiteral("clip-a"));
    VideoPlayer* one = take(std::move(first));
    VideoPlayer* two = take(std::move(second));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->file(), cachedFile(QStringLiteral("clip-a")));
    EXPECT_EQ(two->file(), one->file());
    EXPECT_EQ(fetches() - before, 1);
    EXPECT_TRUE(QFileInfo(one->file()).isFile());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the cache folder is the user's alone";
    // The per-caller copy the fetch handed out went into the cache.
    EXPECT_TRUE(QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).isEmpty());

    // Cached: no fetch, a new player.
    VideoPlayer* three = take(previews.player(QStringLiteral("clip-a")));
    EXPECT_NE(three, one);
    EXPECT_EQ(fetches() - before, 1);
}

TEST_F(PreviewManagerTest, aPlayerIsSilentPausedAndLoops)
{
    VideoPlayer* player = take(previews.player(QStringLiteral("clip-b")));
    char* audio = mpv_get_property_string(player->renderCore(), "aid");
    char* loop = mpv_get_property_string(player->renderCore(), "loop-file");
    ASSERT_TRUE(audio && loop);
    EXPECT_STREQ(audio, "no");
    EXPECT_STREQ(loop, "inf");
    mpv_free(audio);
    mpv_free(loop);
    EXPECT_TRUE(player->isPaused());
}

TEST_F(PreviewManagerTest, failuresAreThrownAndTheNextRequestFetchesAgain)
{
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"bare", "Failed to fetch preview video"},
        {"missing-record", nullptr},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const int before = fetches();
        try {
            take(previews.player(name));
            ADD_FAILURE() << c.name << " gave a player";
        } catch (const SimpleError& error) {
            ASSERT_TRUE(c.message) << c.name;
            EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.message));
        } catch (const std::exception&) {
            EXPECT_FALSE(c.message) << c.name << " failed otherwise";
        }
        EXPECT_THROW(take(previews.player(name)), std::exception) << c.name;
        EXPECT_EQ(fetches() - before, 2) << c.name << ": a failure caches nothing";
        EXPECT_FALSE(QFile::exists(cachedFile(name)));
    }
}

TEST_F(PreviewManagerTest, aRecordNameThatCannotNameAFileIsRefusedBeforeAnyFetch)
{
    const int before = fetches();
    for (const char* name : {"../x", ".hidden", "a/b", ""}) {
        EXPECT_THROW(take(previews.player(QString::fromUtf8(name))), IdentifierError) << name;
    }
    EXPECT_EQ(fetches(), before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("cache/Vistrel/x.mov"))));
}

TEST_F(PreviewManagerTest, aVanishedFileIsFetchedAgainAndEarlierRunsFilesGoAtFirstUse)
{
    const QString stale = writeFile(QStringLiteral("cache/Vistrel/PreviewCache/old-run.mov"), "stale");
    take(previews.player(QStringLiteral("clip-a")));
    EXPECT_FALSE(QFile::exists(stale));

    const int before = fetches();
    ASSERT_TRUE(QFile::remove(cachedFile(QStringLiteral("clip-a"))));
    VideoPlayer* again = take(previews.player(QStringLiteral("clip-a")));
    EXPECT_EQ(fetches() - before, 1);
    EXPECT_TRUE(QFileInfo(again->file()).isFile());
}

TEST_F(PreviewManagerTest, releasingStopsAndDropsThePlayer)
{
    PreviewManager::releasePlayer(nullptr);
    QPointer<VideoPlayer> player = awaitTask(previews.player(QStringLiteral("clip-b")));
    PreviewManager::releasePlayer(player);
    EXPECT_TRUE(player->file().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull());
}

} // namespace
