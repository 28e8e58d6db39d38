#include "AerialTestSupport.h"
#include "AppLogger.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "ProcSystemProcesses.h"
#include "TemporaryFolderTest.h"
#include "WallpaperFileMonitor.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString resourcePath = QStringLiteral("/aerials/resources-26-1-3.tar");
const QString agent = QStringLiteral("WallpaperAgent");

// A process table that records what it is asked and lets the test act whenever the wallpaper agent is
// ended, the moment at which the system's services reread (and may rewrite) "Index.plist".
template <typename Base> class ObservedProcesses : public Base {
public:
    QSet<qint32> processIdentifiers(const QString& name) override { return Base::processIdentifiers(name); }
    SystemProcesses::SignalOutcome signalProcesses(const QString& name, int signalNumber,
                                                   const QSet<qint32>& only = {}) override
    {
        signals_.append(QStringLiteral("%1:%2").arg(name).arg(signalNumber));
        const auto outcome = Base::signalProcesses(name, signalNumber, only);
        if (name == agent && onAgentEnd) {
            onAgentEnd();
        }
        return outcome;
    }
    qsizetype count(const QString& signal) const { return signals_.count(signal); }

    std::function<void()> onAgentEnd;
    QStringList signals_;
};

// Counts every call scheduled, so a test can wait for a watch event that restarts the quiet period.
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

QByteArray plist(const QVariantMap& root)
{
    return PropertyList::toData(root, PropertyList::Format::binary);
}

// What the user had chosen: a photo on the desktop of every display.
QByteArray usersStore()
{
    const QVariantMap photo{
        {"Type", "desktop"},
        {"Desktop",
         QVariantMap{{"Content", QVariantMap{{"Choices", QVariantList{QVariantMap{
                                                             {"Provider", "com.apple.wallpaper.choice.image"},
                                                             {"Configuration", QByteArray("photo")}}}}}}}}};
    QVariantMap root = WallpaperManager::emptyDefaultRoot();
    root.insert("AllSpacesAndDisplays", photo);
    return plist(root);
}

// Writes a complete file beside `path` and renames it over, as the system saves its stores.
void replaceByRename(const QString& path, const QByteArray& data)
{
    writeBytes(path + ".saving", data);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".saving").constData(), QFile::encodeName(path).constData()),
              0);
}

class WallpaperSelectionTest : public TemporaryFolderTest {
protected:
    WallpaperSelectionTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
    }
    ~WallpaperSelectionTest() override { AppLogger::setSink({}); }

    AerialEnvironment environment(SystemProcesses& processes, int version = 26)
    {
        AerialEnvironment environment;
        environment.systemRoot = path("system");
        environment.systemMajorVersion = version;
        environment.clock = &clock;
        environment.processes = &processes;
        return environment;
    }

    // A copy of sleep running under `name`, as the system's applications run under their own names.
    std::unique_ptr<QProcess> standIn(const QString& name)
    {
        const QString program = makeFolder("bin") + "/" + name;
        QFile::copy("/bin/sleep", program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto process = std::make_unique<QProcess>();
        process->start(program, {"600"});
        process->waitForStarted(5000);
        return process;
    }

    bool logged(const QString& text) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return line.contains(text); });
    }

    CountingClock clock;
    QStringList lines;
};

AerialReconciliationResult result(bool changed, bool repaired, bool escalated, const QString& message)
{
    AerialReconciliationResult value;
    value.selectionChanged = changed;
    value.repaired = repaired;
    value.escalatedSystemSettings = escalated;
    value.message = message;
    return value;
}

} // namespace

TEST_F(WallpaperSelectionTest, SelectsPerDisplayChecksItAndResetGivesBackTheUsersChoice)
{
    for (const int version : {26, 27}) {
        SCOPED_TRACE(version);
        ObservedProcesses<ProcSystemProcesses> processes;
        AerialManager manager(AerialSystemMode::modern, environment(processes, version));
        WallpaperManager& store = manager.wallpaperManager();
        writeBytes(store.storePath(), usersStore());
        const QMap<QString, QString> selection{{"D1", "clip-a"}, {"D2", "clip-b"}};

        EXPECT_EQ(driven(manager.selectCustomAerials(selection, true), clock),
                  result(true, false, false, "Selected custom aerial wallpapers"));
        EXPECT_TRUE(store.isConfiguredForAerials(selection));
        const WallpaperConfigurationSnapshot shown = store.configurationSnapshot();
        EXPECT_EQ(shown.displayAerialIDs.value("D1"), QSet<QString>{"clip-a"});
        EXPECT_EQ(shown.displayAerialIDs.value("D2"), QSet<QString>{"clip-b"});
        ASSERT_TRUE(manager.lastWallpaperWriteDate());
        EXPECT_EQ(processes.count(agent + ":15"), 1);

        const QByteArray written = readBytes(store.storePath());
        EXPECT_EQ(driven(manager.selectCustomAerials(selection, true), clock),
                  result(false, false, false, "Wallpaper selection already matched"));
        EXPECT_EQ(readBytes(store.storePath()), written);

        EXPECT_EQ(driven(manager.selectCustomAerials({}, true), clock),
                  result(true, false, false, "Reset custom aerial wallpaper selection"));
        EXPECT_EQ(readBytes(store.storePath()), usersStore());
        QFile::remove(store.storePath());
    }
}

TEST_F(WallpaperSelectionTest, SystemSettingsIsQuitOnlyWhenTheCheckFailsAndAtMostOnce)
{
    enum class Rewrite { never, whileSettingsRuns, always };
    struct Case {
        const char* name;
        bool settingsRunning;
        Rewrite rewrite;
        AerialReconciliationResult expected;
        qsizetype agentEnds;
    };
    const QList<Case> cases{
        {"holds at once", true, Rewrite::never,
         result(true, false, false, "Selected custom aerial wallpapers"), 1},
        {"System Settings held the store", true, Rewrite::whileSettingsRuns,
         result(true, true, true, "Selected wallpapers after System Settings escalation"), 2},
        {"still failing after the quit", true, Rewrite::always,
         result(true, false, true, "Wallpaper selection still failed after System Settings escalation"), 2},
        {"System Settings not running", false, Rewrite::always,
         result(true, false, false, "Wallpaper selection did not validate after refresh"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObservedProcesses<ProcSystemProcesses> processes;
        AerialManager manager(AerialSystemMode::modern, environment(processes));
        const QString storePath = manager.wallpaperManager().storePath();
        writeBytes(storePath, usersStore());
        auto bystander = standIn("Photo Viewer");
        auto settings = c.settingsRunning ? standIn("System Settings") : nullptr;
        const QString quit = QStringLiteral("System Settings:%1").arg(SIGTERM);
        processes.onAgentEnd = [&] {
            if (c.rewrite == Rewrite::always ||
                (c.rewrite == Rewrite::whileSettingsRuns && processes.count(quit) == 0)) {
                writeBytes(storePath, usersStore());
            }
        };

        EXPECT_EQ(driven(manager.selectCustomAerials({{"D1", "clip-a"}}, true), clock), c.expected);
        EXPECT_EQ(processes.count(agent + ":15"), c.agentEnds);
        const bool escalated = c.expected.escalatedSystemSettings;
        EXPECT_EQ(processes.count(quit), escalated ? 1 : 0);
        if (settings) {
            if (escalated) {
                settings->waitForFinished(5000);
            }
            EXPECT_EQ(settings->state() == QProcess::NotRunning, escalated);
            settings->kill();
            settings->waitForFinished();
        }
        EXPECT_EQ(bystander->state(), QProcess::Running);
        bystander->kill();
        bystander->waitForFinished();
    }
}

TEST_F(WallpaperSelectionTest, AnOutsideEditIsNoticedRepairedOnceAndAfterTheLimitLeftAlone)
{
    ObservedProcesses<FakeSystemProcesses> processes;
    AerialManager manager(AerialSystemMode::modern, environment(processes));
    writeModernSystemStore(manager.paths(), resourcePath);
    const QString sources = makeFolder("sources");
    QFile::copy(Fixtures::path("h264.mp4"), sources + "/clip-a.mp4");
    QFile::copy(Fixtures::path("still.png"), sources + "/clip-a.png");
    const CustomAerialDefinition a{"Title", QUrl::fromLocalFile(sources + "/clip-a.mp4"),
                                   QUrl::fromLocalFile(sources + "/clip-a.png"), "clip-a", "D1"};
    const QMap<QString, QString> selection{{"D1", "clip-a"}};
    const QString storePath = manager.wallpaperManager().storePath();
    writeBytes(storePath, usersStore());
    const auto reconcile = [&] {
        return driven(
            manager.validateAndRepair({a}, selection, AerialReconcileReason::fileChanged, true, true), clock);
    };
    const QByteArray defaultShape = plist(WallpaperManager::emptyDefaultRoot());

    // The first run takes the store over from the user's photo.
    AerialReconciliationResult first = reconcile();
    EXPECT_TRUE(first.repaired);
    EXPECT_TRUE(manager.wallpaperManager().isConfiguredForAerials(selection));

    QObject context;
    int changes = 0;
    WallpaperFileMonitor monitor(
        &context, 1.0, [&] { ++changes; }, clock);
    monitor.startMonitoring(manager.wallpaperMonitorURLs());
    const auto outsideEdit = [&] {
        const int before = changes;
        const int scheduled = clock.scheduled;
        replaceByRename(storePath, defaultShape);
        ASSERT_TRUE(processEventsUntil([&] { return clock.scheduled > scheduled; }));
        clock.advance(999);
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, before) << "called back before the quiet period ended";
        clock.advance(1);
        EXPECT_TRUE(processEventsUntil([&] { return changes == before + 1; }));
    };

    // The system puts its default shape back once: repaired, and the count starts afresh.
    outsideEdit();
    lines.clear();
    AerialReconciliationResult repaired = reconcile();
    EXPECT_TRUE(logged("Wallpaper reconciliation classified: likelySystemRewrite(Index.plist reverted to an "
                       "empty/default shape)"));
    EXPECT_TRUE(repaired.repaired);
    EXPECT_EQ(repaired.message, "Index.plist reverted to an empty/default shape");
    EXPECT_TRUE(manager.wallpaperManager().isConfiguredForAerials(selection));
    EXPECT_EQ(manager.repairAttemptCount(), 0);

    // Now it rewrites the store every time the agent restarts: two repairs, then it is left alone.
    processes.onAgentEnd = [&] { writeBytes(storePath, defaultShape); };
    outsideEdit();
    for (const int attempt : {1, 2}) {
        SCOPED_TRACE(attempt);
        const AerialReconciliationResult failed = reconcile();
        EXPECT_FALSE(failed.repaired);
        EXPECT_TRUE(failed.selectionChanged);
        EXPECT_EQ(failed.message,
                  "Index.plist reverted to an empty/default shape; Wallpaper selection did not "
                  "validate after refresh");
        EXPECT_EQ(manager.repairAttemptCount(), attempt);
    }
    const qsizetype agentEnds = processes.count(agent + ":15");
    const QByteArray before = readBytes(storePath);
    lines.clear();
    AerialReconciliationResult limit = reconcile();
    EXPECT_TRUE(limit.pausedForUserIntent);
    EXPECT_FALSE(limit.selectionChanged);
    EXPECT_EQ(limit.message, "Wallpaper state changed repeatedly after repair; pausing reconciliation");
    EXPECT_TRUE(logged("Wallpaper repair attempt limit reached for signature: modern|D1=clip-a|clip-a"));
    EXPECT_FALSE(manager.ambiguousRepairAttempted());
    EXPECT_EQ(processes.count(agent + ":15"), agentEnds);
    EXPECT_EQ(readBytes(storePath), before);
}

TEST_F(WallpaperSelectionTest, AChangeThatLooksLikeTheUsersIsKeptOnceTheStoreShowedTheState)
{
    FakeSystemProcesses processes;
    AerialManager manager(AerialSystemMode::modern, environment(processes));
    writeModernSystemStore(manager.paths(), resourcePath);
    const QString storePath = manager.wallpaperManager().storePath();
    const QMap<QString, QString> selection{{"D1", "sys-1"}};
    // The system aerial needs no staging of ours; the first run selects it over the user's photo.
    writeBytes(storePath, usersStore());
    const auto reconcile = [&] {
        return driven(
            manager.validateAndRepair({}, selection, AerialReconcileReason::fileChanged, true, true), clock);
    };
    EXPECT_TRUE(reconcile().repaired);

    // The user picks a photo again in System Settings: it stays.
    writeBytes(storePath, usersStore());
    const AerialReconciliationResult kept = reconcile();
    EXPECT_TRUE(kept.pausedForUserIntent);
    EXPECT_EQ(kept.message,
              "Wallpaper changed outside Vistrel; keeping the user's choice: Wallpaper provider "
              "changed outside Vistrel: com.apple.wallpaper.choice.image");
    EXPECT_EQ(readBytes(storePath), usersStore());

    // Another desired state is selected again.
    EXPECT_TRUE(reconcile().pausedForUserIntent);
    const AerialReconciliationResult other =
        driven(manager.validateAndRepair({}, {{"D1", "sys-2"}}, AerialReconcileReason::playerStateChanged,
                                         true, true),
               clock);
    EXPECT_TRUE(other.repaired);
    EXPECT_TRUE(manager.wallpaperManager().isConfiguredForAerials({{"D1", "sys-2"}}));
}

TEST_F(WallpaperSelectionTest, SkippedRunsTouchNothing)
{
    FakeSystemProcesses processes;
    AerialManager manager(AerialSystemMode::modern, environment(processes));
    writeModernSystemStore(manager.paths(), resourcePath);
    const QString storePath = manager.wallpaperManager().storePath();
    writeBytes(storePath, usersStore());
    AerialReconciliationResult paused;
    paused.pausedForUserIntent = true;
    paused.message = "Lock Screen Support disabled; reconciliation skipped";
    EXPECT_EQ(driven(manager.validateAndRepair({}, {{"D1", "sys-1"}}, AerialReconcileReason::settingsChanged,
                                               true, false),
                     clock),
              paused);
    paused.message = "Playback inactive; reconciliation skipped";
    EXPECT_EQ(driven(manager.validateAndRepair({}, {{"D1", "sys-1"}}, AerialReconcileReason::settingsChanged,
                                               false, true),
                     clock),
              paused);
    const AerialReconciliationResult none =
        driven(manager.validateAndRepair({}, {}, AerialReconcileReason::settingsChanged, true, true), clock);
    EXPECT_EQ(none.message, "No desired wallpaper selection");
    EXPECT_EQ(readBytes(storePath), usersStore());
    EXPECT_TRUE(processes.sent.isEmpty());
}

TEST_F(WallpaperSelectionTest, ACancelledOperationFailsAtTheGateWithoutRunning)
{
    FakeSystemProcesses processes;
    AerialManager manager(AerialSystemMode::modern, environment(processes));
    writeModernSystemStore(manager.paths(), resourcePath);
    writeBytes(manager.wallpaperManager().storePath(), usersStore());
    const QMap<QString, QString> selection{{"D1", "clip-a"}};
    const QString bodyStarted = QStringLiteral("Wallpaper reconciliation start");

    // The first operation holds the gate through the waits of its selection.
    QCoro::Task<AerialReconciliationResult> holder = manager.selectCustomAerials(selection, true);
    CancellationToken superseded;
    QCoro::Task<AerialReconciliationResult> waiting = manager.validateAndRepair(
        {}, selection, AerialReconcileReason::playerStateChanged, true, true, superseded);
    superseded.cancel();
    EXPECT_EQ(driven(std::move(holder), clock).message, "Selected custom aerial wallpapers");
    EXPECT_THROW(driven(std::move(waiting), clock), CancellationError);
    EXPECT_FALSE(logged(bodyStarted)) << "a superseded operation never runs its body";

    // The gate passed on: the next operation runs.
    EXPECT_EQ(driven(manager.validateAndRepair({}, selection, AerialReconcileReason::playerStateChanged, true,
                                               true, CancellationToken()),
                     clock)
                  .message,
              "Desired wallpaper state already valid");
    EXPECT_TRUE(logged(bodyStarted));
}

TEST_F(WallpaperSelectionTest, ACancelledOperationStopsAtItsNextWait)
{
    FakeSystemProcesses processes;
    AerialManager manager(AerialSystemMode::modern, environment(processes));
    writeModernSystemStore(manager.paths(), resourcePath);
    writeBytes(manager.wallpaperManager().storePath(), usersStore());
    CancellationToken token;
    QCoro::Task<AerialReconciliationResult> running = manager.validateAndRepair(
        {}, {{"D1", "clip-a"}}, AerialReconcileReason::playerStateChanged, true, true, token);
    ASSERT_TRUE(logged(QStringLiteral("Wallpaper reconciliation start")));
    token.cancel();
    EXPECT_THROW(driven(std::move(running), clock), CancellationError);
}

// Cancellation is noticed before every poll of the refresh's waits, also when nothing is left to wait for:
// what comes after the cancelled step is never signalled and the refresh is not reported done.
TEST_F(WallpaperSelectionTest, ACancelledRefreshStopsBeforeItsNextWaitPolls)
{
    const QString extension = QStringLiteral("WallpaperAerialsExtension");
    struct Case {
        const char* name;
        QString cancelAfterEnding;
        bool agentSignalled;
    };
    for (const Case& c : {Case{"extension ended", extension, false}, Case{"agent ended", agent, true}}) {
        SCOPED_TRACE(c.name);
        lines.clear();
        FakeSystemProcesses processes;
        processes.running = {{extension, {11}}, {agent, {22}}};
        processes.respawn = {extension, agent};
        AerialManager manager(AerialSystemMode::modern, environment(processes, 27));
        writeModernSystemStore(manager.paths(), resourcePath);
        const QString sources = makeFolder(QStringLiteral("sources"));
        QFile::copy(Fixtures::path("h264.mp4"), sources + "/clip-a.mp4");
        QFile::copy(Fixtures::path("still.png"), sources + "/clip-a.png");
        const CustomAerialDefinition definition{"Title", QUrl::fromLocalFile(sources + "/clip-a.mp4"),
                                                QUrl::fromLocalFile(sources + "/clip-a.png"), "clip-a", ""};
        CancellationToken token;
        const QString ending = QStringLiteral("Terminated or confirmed absent: ") + c.cancelAfterEnding;
        AppLogger::setSink([this, token, ending](const AppLogger::Entry& entry) mutable {
            lines << entry.line;
            if (entry.line.contains(ending)) {
                token.cancel();
            }
        });
        QCoro::Task<AerialReconciliationResult> running = manager.validateAndRepair(
            {definition}, {}, AerialReconcileReason::playerStateChanged, true, true, token);
        EXPECT_THROW(driven(std::move(running), clock), CancellationError);
        EXPECT_TRUE(logged(ending));
        EXPECT_EQ(processes.sent.contains(agent + ":15"), c.agentSignalled);
        EXPECT_FALSE(logged("Refreshed and observed services reload"));
        EXPECT_TRUE(QFile::exists(manager.paths().serviceRefreshMarkerPath));
    }
}

// Before version 27 and without the refresh marker the modern refresh only ends the agent, without waiting
// for it; its closing line is the same on every path.
TEST_F(WallpaperSelectionTest, ModernRefreshWithoutTheMarkerOnlyEndsTheAgent)
{
    FakeSystemProcesses processes;
    processes.running = {{QStringLiteral("WallpaperAerialsExtension"), {11}}, {agent, {22}}};
    AerialManager manager(AerialSystemMode::modern, environment(processes, 26));
    ASSERT_FALSE(QFile::exists(manager.paths().serviceRefreshMarkerPath));
    const qint64 start = clock.monotonicMilliseconds();
    driven(manager.refreshServicesForStagedAssets(), clock);
    EXPECT_GE(clock.monotonicMilliseconds() - start, 1500);
    EXPECT_LT(clock.monotonicMilliseconds() - start, 2000);
    EXPECT_EQ(processes.sent, QStringList{agent + ":15"});
    EXPECT_TRUE(logged("Refreshed and observed services reload for staged assets in modern mode"));
}
