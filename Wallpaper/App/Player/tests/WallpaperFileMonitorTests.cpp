#include "EventWait.h"
#include "ManualClock.h"
#include "TemporaryFolderTest.h"
#include "WallpaperFileMonitor.h"

#include <QFile>
#include <gtest/gtest.h>

class WallpaperFileMonitorTest : public TemporaryFolderTest {};

TEST_F(WallpaperFileMonitorTest, CallsOnceAfterABurstAndKeepsWatchingAReplacedFile)
{
    const QString store = writeFile(QStringLiteral("Store/Index.plist"), "one");
    ManualClock clock;
    int calls = 0;
    WallpaperFileMonitor monitor(
        1.0, [&] { ++calls; }, clock);
    monitor.startMonitoring({store, path(QStringLiteral("missing/entries.json"))});

    writeFile(QStringLiteral("Store/Index.plist"), "two");
    writeFile(QStringLiteral("Store/Index.plist"), "three");
    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingCount() > 0; }));
    clock.advance(999);
    EXPECT_EQ(calls, 0);
    clock.advance(1);
    EXPECT_EQ(calls, 1);

    // Replaced by rename, as careful writers do: still watched.
    const QString replacement = writeFile(QStringLiteral("Store/Index.plist.new"), "four");
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QFile::rename(replacement, store));
    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingCount() > 0; }));
    clock.advance(1000);
    EXPECT_EQ(calls, 2);
    writeFile(QStringLiteral("Store/Index.plist"), "five");
    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingCount() > 0; }));
    clock.advance(1000);
    EXPECT_EQ(calls, 3);
}
