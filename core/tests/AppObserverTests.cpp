#include "AppLogger.h"
#include "AppObserver.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "ScriptedRunningApplicationSource.h"
#include "TemporaryFolderTest.h"

#include <QRegularExpression>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

const QString identifier = QStringLiteral("com.norvane.VistrelWallpaper");

class AppObserverTest : public TemporaryFolderTest {
protected:
    AppObserverTest()
    {
        // The message without the logger's tags.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            lines_ << QString(entry.line).remove(QRegularExpression(QStringLiteral("^\\[[^]]*\\] ")));
        });
    }
    ~AppObserverTest() override { AppLogger::setSink({}); }

    // Builds the observer and lets its initial scan and first poll run.
    void start(const QList<RunningApplication>& running = {})
    {
        source_->setApplications(running);
        observer_ = std::make_unique<AppObserver>(identifier, source_, clock_);
        subscription_ = observer_->clientsPublisher().sink(
            [this](const AppObserver::Clients& clients) { published_.append(clients); });
        waitForPoll();
    }
    // Lets the next poll run with what the source now lists.
    void poll(const QList<RunningApplication>& running)
    {
        source_->setApplications(running);
        clock_.advance(AppObserver::pollMilliseconds);
        waitForPoll();
    }
    void waitForPoll()
    {
        ASSERT_TRUE(processEventsUntil([this] { return clock_.pendingCount() == 1; }));
    }
    void terminate(const RunningApplication& application)
    {
        const int before = int(published_.size());
        source_->terminate(application);
        ASSERT_TRUE(processEventsUntil([&] { return published_.size() > before; }));
    }
    QStringList linesContaining(const QString& text) const { return lines_.filter(text); }

    // A stand-in bundle on disk with an identifier and a version.
    RunningApplication bundled(qint32 pid, quint64 startTime, const QString& version)
    {
        const QString bundle = makeFolder(QStringLiteral("Client-%1.app/Contents").arg(pid));
        writeFile(QStringLiteral("Client-%1.app/Contents/Info.plist").arg(pid),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>CFBundleIdentifier</key><string>%1</string>"
                                 "<key>CFBundleShortVersionString</key><string>%2</string>"
                                 "<key>CFBundleVersion</key><string>7</string></dict></plist>\n")
                      .arg(identifier, version)
                      .toUtf8());
        RunningApplication application =
            ScriptedRunningApplicationSource::application(pid, startTime, identifier);
        application.bundleUrl = QUrl::fromLocalFile(path(QStringLiteral("Client-%1.app").arg(pid)));
        return application;
    }

    std::shared_ptr<ScriptedRunningApplicationSource> source_ =
        std::make_shared<ScriptedRunningApplicationSource>();
    ManualClock clock_;
    std::unique_ptr<AppObserver> observer_;
    Cancellable subscription_;
    QList<AppObserver::Clients> published_;
    QStringList lines_;
};

RunningApplication client(qint32 pid, quint64 startTime = 100)
{
    return ScriptedRunningApplicationSource::application(pid, startTime, identifier);
}

} // namespace

TEST_F(AppObserverTest, NothingRunningPublishesTheEmptyMapAgainAfterTheFirstPoll)
{
    start();
    EXPECT_EQ(lines_.first(), QStringLiteral("Starting AppObserver for com.norvane.VistrelWallpaper."));
    EXPECT_EQ(linesContaining(QStringLiteral("Initial client scan complete")),
              QStringList{QStringLiteral("Initial client scan complete: Found 0 clients.")});
    // On subscription, after the scan, after the first poll.
    EXPECT_EQ(published_, QList<AppObserver::Clients>(3));
    // Equal lists after that are dropped.
    poll({});
    EXPECT_EQ(published_.size(), 3);
}

TEST_F(AppObserverTest, AnInstanceFoundAtStartEndsOnlyThroughTheList)
{
    const RunningApplication running = bundled(41, 100, QStringLiteral("2.0"));
    start({running});
    EXPECT_EQ(linesContaining(QStringLiteral("Initial client scan")),
              QStringList{QStringLiteral("Initial client scan complete: Found 1 clients.")});
    ASSERT_EQ(observer_->clients().keys(), QList<qint32>{41});
    EXPECT_EQ(observer_->clients()[41].info->version, QStringLiteral("2.0"));
    EXPECT_EQ(source_->observationCount(41), 0);
    EXPECT_TRUE(linesContaining(QStringLiteral("started")).isEmpty());

    poll({});
    EXPECT_TRUE(observer_->clients().isEmpty());
    EXPECT_EQ(linesContaining(QStringLiteral("PID: 41")),
              QStringList{QStringLiteral("Client (PID: 41, version 2.0 (7)) no longer running")});
}

TEST_F(AppObserverTest, ALaunchedInstanceThatTerminatesIsRemovedOnce)
{
    start();
    const RunningApplication launched = client(52);
    poll({launched});
    EXPECT_EQ(linesContaining(QStringLiteral("PID: 52")),
              QStringList{QStringLiteral("Client (PID: 52, version Unknown) started")});
    EXPECT_EQ(source_->observationCount(52), 1);

    terminate(launched);
    EXPECT_TRUE(observer_->clients().isEmpty());
    // The list still shows the process until it is reaped, then drops it: nothing more to remove.
    poll({launched});
    poll({});
    EXPECT_EQ(linesContaining(QStringLiteral("PID: 52")),
              (QStringList{QStringLiteral("Client (PID: 52, version Unknown) started"),
                           QStringLiteral("Client (PID: 52, version Unknown) terminated")}));
}

TEST_F(AppObserverTest, AListUpdateFirstCancelsTheTerminationObservation)
{
    start();
    const RunningApplication launched = client(53);
    poll({launched});
    poll({});
    EXPECT_EQ(source_->observationCount(53), 0);
    EXPECT_EQ(linesContaining(QStringLiteral("PID: 53")).last(),
              QStringLiteral("Client (PID: 53, version Unknown) no longer running"));
    EXPECT_TRUE(linesContaining(QStringLiteral("terminated")).isEmpty());
}

TEST_F(AppObserverTest, OnlyLiveInstancesWithTheExactIdentifierAreRecorded)
{
    RunningApplication otherCase = ScriptedRunningApplicationSource::application(61, 1, identifier.toLower());
    RunningApplication noIdentifier = ScriptedRunningApplicationSource::application(62, 1, std::nullopt);
    RunningApplication zombie = client(63);
    zombie.isTerminated = true;
    RunningApplication noBundle = client(64);
    noBundle.bundleUrl = QUrl();
    start({otherCase, noIdentifier, zombie, noBundle});
    ASSERT_EQ(observer_->clients().keys(), QList<qint32>{64});
    EXPECT_EQ(observer_->clients()[64].info, std::nullopt);
}

TEST_F(AppObserverTest, AnInstanceBetweenTwoPollsLeavesNoTrace)
{
    start();
    // Started and gone before the next poll: the source never lists it.
    poll({});
    EXPECT_EQ(lines_.filter(QStringLiteral("Client (PID")), QStringList());
}

TEST_F(AppObserverTest, AReusedPidIsANewInstance)
{
    start();
    const RunningApplication first = client(70, 100);
    const RunningApplication second = client(70, 900);
    poll({first});
    poll({second});
    EXPECT_EQ(linesContaining(QStringLiteral("PID: 70")),
              (QStringList{QStringLiteral("Client (PID: 70, version Unknown) started"),
                           QStringLiteral("Client (PID: 70, version Unknown) no longer running"),
                           QStringLiteral("Client (PID: 70, version Unknown) started")}));
    EXPECT_EQ(observer_->clients()[70].application.startTime, 900u);
    EXPECT_EQ(source_->observationCount(70), 1);

    // The first process's end, were it still reported, removes nothing of the second.
    source_->terminate(first);
    terminate(second);
    EXPECT_TRUE(observer_->clients().isEmpty());
}

TEST_F(AppObserverTest, GoneObserverDropsPendingResults)
{
    start();
    source_->setApplications({client(80)});
    source_->holdPolls(true);
    clock_.advance(AppObserver::pollMilliseconds);
    observer_.reset();
    // The poll's worker finishes after its observer; nothing runs on the dead object.
    source_->holdPolls(false);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(linesContaining(QStringLiteral("PID: 80")).isEmpty());
}
