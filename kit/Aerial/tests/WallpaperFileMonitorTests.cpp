#include "AerialTestSupport.h"
#include "AppLogger.h"
#include "EventWait.h"
#include "TemporaryFolderTest.h"
#include "WallpaperFileMonitor.h"

#include <gtest/gtest.h>

namespace {

// Counts every call scheduled, so a test can tell that a watch event arrived and restarted the wait.
class CountingClock : public ManualClock {
public:
    std::unique_ptr<ScheduledCall> schedule(qint64 delay, QObject* context,
                                            std::function<void()> action) override
    {
        ++scheduled;
        return ManualClock::schedule(delay, context, std::move(action));
    }
    int scheduled = 0;
};

class WallpaperFileMonitorTest : public TemporaryFolderTest {
protected:
    WallpaperFileMonitorTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
    }
    ~WallpaperFileMonitorTest() override { AppLogger::setSink({}); }

    std::unique_ptr<WallpaperFileMonitor> monitor(const QStringList& paths)
    {
        auto made = std::make_unique<WallpaperFileMonitor>(
            &context, 1.0, [this] { ++changes; }, clock);
        QList<QUrl> urls;
        for (const QString& item : paths) {
            urls.append(QUrl::fromLocalFile(item));
        }
        made->startMonitoring(urls);
        return made;
    }

    // Runs `change` and waits until the monitor has read the event it causes.
    void touch(const std::function<void()>& change)
    {
        const int scheduled = clock.scheduled;
        change();
        ASSERT_TRUE(processEventsUntil([&] { return clock.scheduled > scheduled; }));
    }

    QString observed() const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.contains("Wallpaper monitor observed changes: ")) {
                found.append(line.mid(line.indexOf("observed changes: ") + 18));
            }
        }
        return found.join(" | ");
    }

    QObject context;
    CountingClock clock;
    int changes = 0;
    QStringList lines;
};

void append(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(data);
}

} // namespace

TEST_F(WallpaperFileMonitorTest, CandidatesCoverFoldersAndMissingPathsButNeverTheRoot)
{
    const QString store = writeFile("prefs/Index.plist", "x");
    makeFolder("other");
    const QString detour = path("other/../prefs/Index.plist");
    const QString missing = path("absent/deeper/entries.json");
    EXPECT_EQ(WallpaperFileMonitor::watchCandidates(
                  {QUrl::fromLocalFile(store), QUrl::fromLocalFile(detour), QUrl::fromLocalFile(missing)}),
              (QStringList{path(), path("prefs"), store}));
    EXPECT_TRUE(WallpaperFileMonitor::watchCandidates({QUrl::fromLocalFile("/no-such-top/file")}).isEmpty());
    EXPECT_EQ(WallpaperFileMonitor::eventSummary({}), "none");
}

TEST_F(WallpaperFileMonitorTest, ABurstGivesOneCallbackAQuietPeriodAfterItsLastEvent)
{
    const QString store = writeFile("prefs/Index.plist", "x");
    auto watching = monitor({store});
    touch([&] { append(store, "1"); });
    clock.advance(200);
    touch([&] { QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup); });
    clock.advance(200);
    touch([&] { append(store, "2"); });
    clock.advance(999);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    clock.advance(1);
    EXPECT_TRUE(processEventsUntil([&] { return changes == 1; }));
    EXPECT_EQ(observed(), "Index.plist=attrib+write, prefs=attrib+write");
    clock.advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
}

TEST_F(WallpaperFileMonitorTest, ReplacingAWatchedFileByRenameKeepsItWatched)
{
    const QString store = writeFile("prefs/Index.plist", "old");
    auto watching = monitor({store});
    touch([&] {
        writeBytes(store + ".new", "new");
        ::rename(QFile::encodeName(store + ".new").constData(), QFile::encodeName(store).constData());
    });
    clock.advance(1000);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 1; }));
    EXPECT_EQ(watching->watchedPaths(), (QStringList{path("prefs"), store}));

    // The new file itself reports, not only its folder: the watch moved to it.
    lines.clear();
    touch([&] { append(store, "more"); });
    clock.advance(1000);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 2; }));
    EXPECT_EQ(observed(), "Index.plist=write, prefs=write");
}

TEST_F(WallpaperFileMonitorTest, AMissingFolderIsFollowedUntilItAndItsFileExist)
{
    makeFolder("store");
    const QString manifest = path("store/Customer/entries.json");
    auto watching = monitor({manifest});
    EXPECT_EQ(watching->watchedPaths(), QStringList{path("store")});
    touch([&] { makeFolder("store/Customer"); });
    clock.advance(1000);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 1; }));
    EXPECT_EQ(watching->watchedPaths(), QStringList{path("store/Customer")});
    touch([&] { writeBytes(manifest, "{}"); });
    clock.advance(1000);
    ASSERT_TRUE(processEventsUntil([&] { return changes == 2; }));
    EXPECT_EQ(watching->watchedPaths(), (QStringList{path("store/Customer"), manifest}));
}

TEST_F(WallpaperFileMonitorTest, ReleasingOrStoppingCancelsTheWaitingCallback)
{
    const QString store = writeFile("prefs/Index.plist", "x");
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release);
        auto watching = monitor({store});
        touch([&] { append(store, "1"); });
        if (release) {
            watching.reset();
        } else {
            watching->stop();
            EXPECT_TRUE(watching->watchedPaths().isEmpty());
        }
        clock.advance(2000);
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 0);
    }
}
