#include "AppLogger.h"
#include "ClientManager.h"
#include "EventWait.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "ScriptedRunningApplicationSource.h"
#include "SharedSettings.h"
#include "SimpleError.h"
#include "TemporaryFolderTest.h"

#include <QCoroTimer>
#include <QFile>
#include <QMutex>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

QByteArray infoPlist(const QString& version)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>VistrelWallpaper</string>
<key>CFBundleIdentifier</key><string>com.norvane.Vistrel.Wallpaper</string>
<key>CFBundleShortVersionString</key><string>%1</string>
<key>CFBundleVersion</key><string>7</string>
</dict></plist>)")
        .arg(version)
        .toUtf8();
}

class ClientManagerTest : public TemporaryFolderTest {
protected:
    ClientManagerTest()
    {
        // The observer's polls may log from their worker threads.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const QMutexLocker locker(&linesLock_);
            lines_ << entry.line;
        });
        shipped_ = writeBundle(QStringLiteral("Vistrel.app/Contents/Resources/VistrelWallpaper.app"));
        SharedSettings::registerDefaults(suite_);
        source_->setApplications({});
    }
    ~ClientManagerTest() override { AppLogger::setSink({}); }

    QString writeBundle(const QString& relative, const QString& version = QStringLiteral("1.0")) const
    {
        writeFile(relative + "/Contents/Info.plist", infoPlist(version));
        writeFile(relative + "/Contents/MacOS/VistrelWallpaper", "#!/bin/sh\n");
        return path(relative);
    }

    // An instance of the bundle at `bundle` that started `secondsAfterBuild` after its executable was
    // written.
    RunningApplication instance(qint32 pid, const QString& bundle, int secondsAfterBuild = 60) const
    {
        RunningApplication application = ScriptedRunningApplicationSource::application(
            pid, quint64(pid), QStringLiteral("com.norvane.Vistrel.Wallpaper"));
        application.bundleUrl = QUrl::fromLocalFile(bundle);
        application.executablePath = bundle + "/Contents/MacOS/VistrelWallpaper";
        application.launchDate =
            QFileInfo(application.executablePath).lastModified().addSecs(secondsAfterBuild);
        return application;
    }

    ClientManager::Dependencies dependencies()
    {
        ClientManager::Dependencies result;
        result.clientBundlePath = shipped_;
        result.applications = source_;
        result.playerManager = &players_;
        result.launch = [this](const QString& executable) { return launch(executable); };
        result.requestTermination = [this](const QString& pids) { terminateRequests_ << pids; };
        result.presentError = [this](const QString& message) { return present(message); };
        result.waitForExit = [this](const QList<qint32>& pids, int) { return wait(pids); };
        result.isProcessRunning = [this](qint64 pid) { return runningPids_.contains(pid); };
        result.launchGrace = launchGrace_;
        return result;
    }

    QCoro::Task<qint64> launch(const QString& executable)
    {
        launched_ << QString(executable);
        while (holdLaunch_) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        }
        if (failLaunch_) {
            throw SimpleError(QStringLiteral("no such program"));
        }
        co_return 4242;
    }
    QCoro::Task<void> present(const QString& message)
    {
        alerts_ << QString(message);
        co_return;
    }
    QCoro::Task<void> wait(const QList<qint32>& pids)
    {
        waited_ << QList<qint32>(pids);
        co_return;
    }

    void play()
    {
        PlayerConfiguration playing = players_.configuration();
        playing.playbackState = PlaybackState::playing;
        players_.setConfiguration(playing);
    }

    std::unique_ptr<ClientManager> startManager()
    {
        auto manager = std::make_unique<ClientManager>(dependencies());
        bool finished = false;
        QObject::connect(manager.get(), &ClientManager::startUpFinished, [&] { finished = true; });
        EXPECT_TRUE(processEventsUntil([&] { return finished; }));
        return manager;
    }

    bool logged(const QString& text)
    {
        const QMutexLocker locker(&linesLock_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const QString& line) { return line.contains(text); });
    }
    qsizetype count(const QString& text)
    {
        const QMutexLocker locker(&linesLock_);
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const QString& line) { return line.contains(text); });
    }

    QString shipped_;
    std::shared_ptr<ScriptedRunningApplicationSource> source_ =
        std::make_shared<ScriptedRunningApplicationSource>();
    Preferences suite_{SharedSettings::suiteName()};
    ManualScreenProvider screens_;
    PlayerManager players_{suite_, screens_};
    QMutex linesLock_;
    QStringList lines_;
    QStringList launched_;
    QStringList terminateRequests_;
    QStringList alerts_;
    QList<QList<qint32>> waited_;
    bool holdLaunch_ = false;
    bool failLaunch_ = false;
    QList<qint64> runningPids_;
    std::chrono::milliseconds launchGrace_{ClientManager::launchGraceMillis};
};

} // namespace

TEST_F(ClientManagerTest, WithNoClientRunningTheShippedCopyIsLaunched)
{
    const auto manager = startManager();
    EXPECT_TRUE(logged(
        QStringLiteral("Wallpaper Client Manager initialized for Bundle ID com.norvane.Vistrel.Wallpaper, "
                       "Version 1.0, Build 7")));
    EXPECT_TRUE(
        logged(QStringLiteral("Received initial update from Client observer: 0 clients, isRunning: false")));
    EXPECT_TRUE(logged(QStringLiteral("Valid client running: false")));
    EXPECT_TRUE(terminateRequests_.isEmpty());
    EXPECT_EQ(launched_, QStringList{shipped_ + "/Contents/MacOS/VistrelWallpaper"});
    EXPECT_TRUE(logged(
        QStringLiteral("Wallpaper client launched successfully: 4242 - com.norvane.Vistrel.Wallpaper")));
}

TEST_F(ClientManagerTest, AValidInstanceIsKeptAndNothingIsLaunched)
{
    source_->setApplications({instance(100, shipped_)});
    const auto manager = startManager();
    EXPECT_TRUE(manager->isClientRunning());
    EXPECT_TRUE(logged(QStringLiteral("Valid client running: true")));
    EXPECT_TRUE(terminateRequests_.isEmpty());
    EXPECT_TRUE(launched_.isEmpty());
}

TEST_F(ClientManagerTest, ACopyElsewhereAndAnOutdatedInstanceGetOneRequestThenTheShippedCopyStarts)
{
    const QString elsewhere = writeBundle(QStringLiteral("Downloads/VistrelWallpaper.app"));
    source_->setApplications({instance(101, elsewhere), instance(102, shipped_, -30)});
    const auto manager = startManager();

    EXPECT_TRUE(logged(QStringLiteral("Client 101 has wrong bundle URL: ")));
    EXPECT_TRUE(logged(QStringLiteral("Executable was modified after process launch - process is outdated")));
    EXPECT_TRUE(logged(
        QStringLiteral("Client 102 version mismatch - Running: Bundle ID com.norvane.Vistrel.Wallpaper, "
                       "Version outdated, Build outdated, Expected: Bundle ID "
                       "com.norvane.Vistrel.Wallpaper, Version 1.0, Build 7")));
    EXPECT_TRUE(logged(QStringLiteral("Terminating invalid clients: (101,102)")));
    EXPECT_EQ(terminateRequests_, QStringList{QStringLiteral("101,102")});
    EXPECT_EQ(waited_, (QList<QList<qint32>>{{101, 102}}));
    EXPECT_EQ(launched_.size(), 1);
}

TEST_F(ClientManagerTest, ForceAllListsEveryInstanceWithoutDiagnosis)
{
    source_->setApplications({instance(100, shipped_)});
    const auto manager = startManager();
    {
        const QMutexLocker locker(&linesLock_);
        lines_.clear();
    }
    manager->terminateInvalidClients(true);
    EXPECT_EQ(terminateRequests_, QStringList{QStringLiteral("100")});
    EXPECT_FALSE(logged(QStringLiteral("Client 100")));
}

// Only an executable written strictly after the process started makes it outdated; a missing date reads
// "unknown", and a bundle without its executable is judged by its Info.plist alone.
TEST_F(ClientManagerTest, OnlyAnExecutableNewerThanItsProcessMakesItOutdated)
{
    const auto manager = startManager();
    const QString bare = writeBundle(QStringLiteral("Bare/VistrelWallpaper.app"));
    ASSERT_TRUE(QFile::remove(bare + "/Contents/MacOS/VistrelWallpaper"));
    const BundleInfo current{QStringLiteral("com.norvane.Vistrel.Wallpaper"), QStringLiteral("1.0"),
                             QStringLiteral("7")};
    const BundleInfo outdated{QStringLiteral("com.norvane.Vistrel.Wallpaper"), QStringLiteral("outdated"),
                              QStringLiteral("outdated")};
    const auto withoutLaunchDate = [](RunningApplication application) {
        application.launchDate = QDateTime();
        return application;
    };
    const struct {
        const char* name;
        RunningApplication application;
        BundleInfo expected;
        const char* dateLine; // nullptr: no date line at all
    } cases[] = {
        {"started as the executable was written", instance(100, shipped_, 0), current, "Executable date: "},
        {"started after it", instance(101, shipped_, 60), current, "Executable date: "},
        {"started before it", instance(102, shipped_, -1), outdated, "Executable date: "},
        {"no launch date", withoutLaunchDate(instance(103, shipped_)), current, ", Launch date: unknown"},
        {"no executable", instance(104, bare, -60), current, nullptr},
    };
    for (const auto& c : cases) {
        {
            const QMutexLocker locker(&linesLock_);
            lines_.clear();
        }
        EXPECT_EQ(manager->getRunningProcessBundleInfo(c.application), std::optional(c.expected)) << c.name;
        EXPECT_EQ(count(QStringLiteral("Executable date: ")), c.dateLine ? 1 : 0) << c.name;
        if (c.dateLine) {
            EXPECT_TRUE(logged(QString::fromLatin1(c.dateLine))) << c.name;
        }
        EXPECT_EQ(logged(QStringLiteral("process is outdated")), c.expected == outdated) << c.name;
    }
}

TEST_F(ClientManagerTest, ALaunchedClientNotYetSeenCountsAsLaunched)
{
    const auto manager = startManager();
    ASSERT_EQ(launched_.size(), 1);
    play();
    EXPECT_EQ(launched_.size(), 1);
    // The request is the start-up launch again: one launch line, one skip line.
    EXPECT_EQ(count(QStringLiteral("Launching wallpaper client...")), 1);
    EXPECT_EQ(count(QStringLiteral("Client launch already in progress, skipping duplicate launch request.")),
              1);
}

TEST_F(ClientManagerTest, ALaunchedClientStillUnseenAfterTheGraceIsLaunchedAgainOnlyOnceItHasEnded)
{
    // A busy machine: the launched client has not been listed when its grace ends.
    launchGrace_ = std::chrono::milliseconds(0);
    runningPids_ = {4242};
    const auto manager = startManager();
    ASSERT_EQ(launched_.size(), 1);
    play();
    EXPECT_EQ(launched_.size(), 1);
    EXPECT_EQ(count(QStringLiteral("Client launch already in progress, skipping duplicate launch request.")),
              1);
    // It ended without ever being seen: the next request launches a new one.
    runningPids_.clear();
    play();
    EXPECT_TRUE(processEventsUntil([&] { return launched_.size() == 2; }));
}

TEST_F(ClientManagerTest, PlaybackWithoutAClientLaunchesOnceAtATime)
{
    const auto manager = startManager();
    // The launched client came and went.
    source_->setApplications({instance(4242, shipped_)});
    ASSERT_TRUE(processEventsUntil([&] { return manager->isClientRunning(); }));
    source_->setApplications({});
    ASSERT_TRUE(processEventsUntil([&] { return !manager->isClientRunning(); }));
    launched_.clear();
    holdLaunch_ = true;
    PlayerConfiguration playing = players_.configuration();
    playing.playbackState = PlaybackState::playing;
    players_.setConfiguration(playing);
    players_.setConfiguration(playing);
    EXPECT_TRUE(logged(QStringLiteral("Playback is active, but client is not running. Launching client...")));
    EXPECT_TRUE(
        logged(QStringLiteral("Client launch already in progress, skipping duplicate launch request.")));
    EXPECT_EQ(launched_.size(), 1);
    failLaunch_ = true;
    holdLaunch_ = false;
    EXPECT_TRUE(processEventsUntil([&] { return !alerts_.isEmpty(); }));
    EXPECT_EQ(alerts_, QStringList{QStringLiteral("no such program")});
    EXPECT_TRUE(logged(QStringLiteral("Failed to launch wallpaper client")));
}

TEST_F(ClientManagerTest, AClientThatQuitsWhilePlayingStopsPlayback)
{
    const RunningApplication client = instance(100, shipped_);
    source_->setApplications({client});
    PlayerConfiguration playing = players_.configuration();
    playing.playbackState = PlaybackState::playing;
    players_.setConfiguration(playing);
    const auto manager = startManager();
    ASSERT_TRUE(manager->isClientRunning());

    source_->setApplications({});
    source_->terminate(client);
    EXPECT_TRUE(processEventsUntil([&] { return !manager->isClientRunning(); }));
    EXPECT_TRUE(logged(QStringLiteral("Client quit while playback was active - stopping playback")));
    EXPECT_EQ(players_.configuration().playbackState, PlaybackState::stopped);
    EXPECT_EQ(suite_.get(SharedSettings::playerConfiguration()).playbackState, PlaybackState::stopped);
    EXPECT_TRUE(launched_.isEmpty());
}

TEST_F(ClientManagerTest, AMissingShippedClientLeavesTheManagerInert)
{
    QDir(shipped_).removeRecursively();
    ClientManager manager(dependencies());
    ASSERT_TRUE(manager.missingClientMessage().has_value());
    EXPECT_THAT(manager.missingClientMessage()->toStdString(), HasSubstr("wallpaper client is missing"));
    EXPECT_EQ(manager.clientObserver(), nullptr);
    QTest::qWait(700);
    EXPECT_TRUE(launched_.isEmpty());
}
