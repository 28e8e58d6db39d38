/*
 * Drives a DaemonManager through its first check, repair, joining, failure and uninstall, with
 * systemd replaced by a double, time by a manual clock and the daemon by a server in this process.
 * The fixture records published statuses, log lines and systemd calls, and the tests compare these
 * records. Nothing happens in the manager until events are processed, so the tests alternate
 * between waitUntil() or awaitTask() and their checks. The last test instead uses the default
 * constructor, with the real service and the system clock.
 */
#include "AppLogger.h"
#include "AwaitTask.h"
#include "DaemonInstallError.h"
#include "DaemonManager.h"
#include "IpcServer.h"
#include "ManualClock.h"
#include "Routes.h"
#include "ServiceError.h"
#include "SystemdDaemonService.h"
#include "SystemdDouble.h"
#include "TemporaryFolderTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Disable calls are recorded with this name, enable calls with the full path held in `unit`.
const QString unitName = "com.norvane.VistrelDaemon.service";

class DaemonManagerTests : public TemporaryFolderTest {
protected:
    DaemonManagerTests()
    {
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        plist = writeFile("Vistrel.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.plist",
                          "<plist/>");
        unit = writeFile("Vistrel.app/Contents/Library/LaunchDaemons/" + unitName, "[Service]\n");
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
    }
    // The sink captures this fixture, so it must be removed before `lines` is destroyed.
    ~DaemonManagerTests() override { AppLogger::setSink({}); }

    // A daemon stand-in in this process that answers every route; `allowed` decides whether it
    // accepts this test program as its client.
    void serveDaemon(bool allowed = true)
    {
        // The allow list holds the resolved path of this very executable; an empty list makes the
        // server refuse the test as a client.
        daemon = std::make_unique<IpcServer>(
            qEnvironmentVariable("VISTREL_DAEMON_SOCKET"),
            allowed ? QStringList{QFileInfo("/proc/self/exe").canonicalFilePath()} : QStringList{});
        daemon->handle<QString, QString>(Routes::ping(),
                                         [](const QString& m) { return "VistrelDaemon received: " + m; });
        daemon->handle<IpcNone, bool>(Routes::fixLegacyFilePermissions(),
                                      [](const IpcNone&) { return true; });
        // Answers false where the other privileged route answers true, so a test can tell which of
        // the two was called.
        daemon->handle<IpcNone, bool>(Routes::killIdleassetsd(), [](const IpcNone&) { return false; });
        daemon->listen();
    }

    std::unique_ptr<DaemonManager> makeManager()
    {
        auto manager = std::make_unique<DaemonManager>(
            "com.norvane.VistrelDaemon", std::make_unique<SystemdDaemonService>(plist, systemd), clock);
        // Subscribed before any event is processed, so `published` begins with loading. The
        // manager is its own context, which ends the subscription together with it.
        manager->subscribeStatus(manager.get(), [this](DaemonStatus status) { published << status; });
        return manager;
    }

    // Processes events in slices of at most 20 ms until the condition holds or ten seconds pass.
    // The assertion returns only from this helper, so after a timeout the calling test still runs
    // its remaining lines.
    static void waitUntil(const std::function<bool()>& condition)
    {
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        ASSERT_TRUE(condition());
    }

    bool logged(const QString& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }

    QString plist;
    QString unit;
    SystemdDouble systemd;
    // The manager holds a reference to this clock, so a manager must be gone before the fixture
    // is; the tests keep theirs in a local variable.
    ManualClock clock;
    std::unique_ptr<IpcServer> daemon;
    QList<DaemonStatus> published;
    QStringList lines;
};

} // namespace

// Each case sets the unit file state and the daemon's behaviour, then checks the first two
// published values. The linked case has an answering daemon and still expects requiresApproval,
// which shows that a ping counts only for an enabled unit.
TEST_F(DaemonManagerTests, MapsSystemdsStateAndThePingToTheFirstPublishedStatus)
{
    enum class Daemon { none, answering, refusing };
    const struct {
        const char* name;
        std::optional<QString> unitFileState;
        Daemon daemon;
        bool unreachable;
        DaemonStatus status;
    } cases[] = {
        {"no unit", std::nullopt, Daemon::none, false, DaemonStatus::notRegistered},
        {"enabled, answering", "enabled", Daemon::answering, false, DaemonStatus::connected},
        {"enabled, nobody listening", "enabled", Daemon::none, false, DaemonStatus::insecure},
        {"enabled, refused by the peer check", "enabled", Daemon::refusing, false, DaemonStatus::insecure},
        {"linked", "linked", Daemon::answering, false, DaemonStatus::requiresApproval},
        {"masked", "masked", Daemon::none, false, DaemonStatus::requiresApproval},
        {"unknown state", "bad", Daemon::answering, false, DaemonStatus::notRegistered},
        {"systemd unreachable", "enabled", Daemon::answering, true, DaemonStatus::notFound},
    };
    for (const auto& item : cases) {
        if (item.daemon != Daemon::none) {
            serveDaemon(item.daemon == Daemon::answering);
        }
        // The double lives through the whole loop, so both settings are written again for each
        // case, also when they are the defaults.
        systemd.setUnitFileState(unitName, item.unitFileState);
        systemd.setUnreachable(item.unreachable);
        published.clear();
        {
            // The inner scope ends the manager before the daemon is reset and the next case
            // begins. A repair that is still waiting on the manual clock ends with it.
            const auto manager = makeManager();
            // At least two, not exactly two: a repair that runs on may publish another status,
            // which the comparison of the first two leaves out.
            waitUntil([&] { return published.size() >= 2; });
            // A new manager publishes loading first, and its first update never does.
            EXPECT_EQ(published.mid(0, 2), QList<DaemonStatus>({DaemonStatus::loading, item.status}))
                << item.name;
        }
        daemon.reset();
    }
}

// Follows one automatic repair step by step. Nobody listens on the socket, so the enabled unit is
// insecure before the repair and again after it, and the reinstall ends in an error.
TEST_F(DaemonManagerTests, AnUnreachableEnabledDaemonIsUnregisteredThenRegisteredHalfASecondLater)
{
    systemd.setUnitFileState(unitName, "enabled");
    const auto manager = makeManager();
    waitUntil([&] { return published.size() >= 2; });
    EXPECT_EQ(published.last(), DaemonStatus::insecure);
    EXPECT_TRUE(logged("Daemon first status was insecure, recovering..."));

    // One pending call means that the run has unregistered and now sleeps on the clock.
    waitUntil([&] { return clock.pendingCount() == 1; });
    EXPECT_EQ(systemd.calls(), QStringList({"disable " + unitName}));
    EXPECT_TRUE(logged("Daemon reinstalling with status insecure"));
    // One millisecond short of the 500 ms pause, so enable must not have been called yet.
    clock.advance(499);
    EXPECT_EQ(systemd.calls().size(), 1);
    // Joins the repair that the manager began by itself; the task has to be fetched before the
    // clock lets the run finish.
    const auto task = manager->reinstall();
    clock.advance(1);
    try {
        awaitTask(task->result());
        ADD_FAILURE() << "the reinstall succeeded";
    } catch (const DaemonInstallError& error) {
        EXPECT_EQ(error.localizedDescription(), "Daemon installation failed. Final status: insecure");
    }
    EXPECT_EQ(systemd.calls(), QStringList({"disable " + unitName, "enable " + unit}));
    // The three are loading, insecure and the insecure read after registering. A fourth would mean
    // that the call above had started a second run.
    EXPECT_EQ(published.size(), 3);
    EXPECT_TRUE(logged("Registering daemon: com.norvane.VistrelDaemon"));
    EXPECT_TRUE(logged("Daemon registered successfully"));
}

TEST_F(DaemonManagerTests, WaitingForApprovalStartsNoRepair)
{
    systemd.setUnitFileState(unitName, "disabled");
    const auto manager = makeManager();
    waitUntil([&] { return published.size() >= 2; });
    // Gives a wrongly queued reinstall the chance to run; without this turn the empty call list
    // below would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(published.last(), DaemonStatus::requiresApproval);
    EXPECT_TRUE(systemd.calls().isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DaemonManagerTests, CallersJoinTheRunningReinstallAndAConnectedDaemonIsOnlyRegisteredAgain)
{
    serveDaemon();
    systemd.setUnitFileState(unitName, "enabled");
    const auto manager = makeManager();
    waitUntil([&] { return published.size() >= 2; });
    ASSERT_EQ(published.last(), DaemonStatus::connected);

    const auto first = manager->reinstall();
    // No event is processed between the two calls, so this also covers joining a run that is
    // queued but has not begun.
    EXPECT_EQ(manager->reinstall(), first);
    awaitTask(first->result());
    // No disable call: a connected daemon is not in need of repair, so the run goes straight to
    // registering.
    EXPECT_EQ(systemd.calls(), QStringList({"enable " + unit}));
    EXPECT_EQ(published.last(), DaemonStatus::connected);

    const auto next = manager->reinstall();
    // `first` still owns the finished task, so the new one cannot have been given the same
    // address.
    EXPECT_NE(next, first);
    awaitTask(next->result());
}

// No unit state is set, so the first status is notRegistered. Both systemd calls fail, and the
// registration's message must reach the second line of the error's text.
TEST_F(DaemonManagerTests, AFailedRegistrationIsCarriedByTheInstallError)
{
    systemd.setEnableFails(true);
    systemd.setDisableFails(true);
    const auto manager = makeManager();
    // The first check finds nothing registered and repairs by itself; a second repair is asked for.
    waitUntil([&] { return published.size() == 3; });
    EXPECT_TRUE(logged("systemctl disable failed"));
    const auto task = manager->reinstall();
    try {
        awaitTask(task->result());
        ADD_FAILURE() << "the reinstall succeeded";
    } catch (const DaemonInstallError& error) {
        EXPECT_EQ(error.localizedDescription(), "Daemon installation failed. Final status: notRegistered\n"
                                                "Registration error: systemctl enable failed");
    }
    // A failed unregistration goes on to register at once, without the wait.
    EXPECT_EQ(systemd.calls(), QStringList({"disable " + unitName, "enable " + unit, "disable " + unitName,
                                            "enable " + unit}));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DaemonManagerTests, UninstallUpdatesTheStatusOnlyWhenTheUnregistrationWorked)
{
    // A linked unit waits for approval, so no automatic repair adds calls or statuses to this
    // test.
    systemd.setUnitFileState(unitName, "linked");
    const auto manager = makeManager();
    waitUntil([&] { return published.size() >= 2; });

    systemd.setDisableFails(true);
    EXPECT_THROW(awaitTask(manager->uninstall()), ServiceError);
    // Still loading and requiresApproval: the exception skipped the status update.
    EXPECT_EQ(published.size(), 2);

    systemd.setDisableFails(false);
    awaitTask(manager->uninstall());
    EXPECT_EQ(published.last(), DaemonStatus::notRegistered);
    EXPECT_TRUE(logged("Daemon unregistered successfully"));
}

TEST_F(DaemonManagerTests, PrivilegedRoutesGoThroughTheSharedClient)
{
    serveDaemon();
    systemd.setUnitFileState(unitName, "enabled");
    const auto manager = makeManager();
    EXPECT_EQ(DaemonManager::shared(), manager.get());
    ASSERT_NE(DaemonClient::shared(), nullptr);
    EXPECT_EQ(awaitTask(DaemonClient::shared()->ping()), "VistrelDaemon received: Ping from Vistrel app");
    // The differing answers match the handlers in serveDaemon() and show that each method reaches
    // its own route.
    EXPECT_TRUE(awaitTask(manager->fixLegacyFilePermissions()));
    EXPECT_FALSE(awaitTask(manager->killIdleassetsd()));
    // The second status comes after the manager's own first ping, so that ping is over before the
    // test tears things down.
    waitUntil([&] { return published.size() >= 2; });
}

TEST_F(DaemonManagerTests, WithoutAnIdentifierTheDefaultDaemonOfTheRunningBundleIsUsed)
{
    // This test program lies in no bundle, so the service manager cannot find the daemon.
    const auto manager = std::make_unique<DaemonManager>();
    EXPECT_EQ(manager->daemonIdentifier(), "com.norvane.VistrelDaemon");
    EXPECT_TRUE(logged("VistrelDaemon client initialized with identifier: com.norvane.VistrelDaemon"));
    // Subscribing this late still catches loading, because the constructor only queues the first
    // check.
    manager->subscribeStatus(manager.get(), [this](DaemonStatus status) { published << status; });
    waitUntil([&] { return published.size() >= 2; });
    EXPECT_EQ(published.last(), DaemonStatus::notFound);
    EXPECT_TRUE(logged("Daemon first status was notFound, recovering..."));
    // A notFound status makes the manager repair by itself; this call joins that run, or starts
    // another if it has ended, and either must fail.
    EXPECT_THROW(awaitTask(manager->reinstall()->result()), DaemonInstallError);
}
