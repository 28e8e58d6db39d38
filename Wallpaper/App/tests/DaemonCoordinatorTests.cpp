#include "AppLogger.h"
#include "DaemonCoordinator.h"
#include "DaemonManager.h"
#include "EventWait.h"
#include "FileSizeLimit.h"
#include "IpcServer.h"
#include "ManualClock.h"
#include "Preferences.h"
#include "Routes.h"
#include "SharedSettings.h"
#include "SystemdDaemonService.h"
#include "SystemdDouble.h"
#include "TemporaryFolderTest.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Stands in for the daemon manager: each status update reads `registration`, and every assignment
// is published, as the manager does.
class DaemonDouble : public QObject, public DaemonManaging {
    Q_OBJECT

public:
    DaemonStatus status() const override { return status_; }
    QMetaObject::Connection subscribeStatus(QObject* context,
                                            std::function<void(DaemonStatus)> receiver) override
    {
        receiver(status_);
        return connect(this, &DaemonDouble::assigned, context, std::move(receiver));
    }
    std::shared_ptr<DaemonInstallTask> reinstall() override { return nullptr; }
    QCoro::Task<> updateStatus() override
    {
        ++updates;
        status_ = registration;
        emit assigned(status_);
        co_return;
    }
    QCoro::Task<> uninstall() override { co_return; }
    QCoro::Task<bool> fixLegacyFilePermissions() override { co_return false; }
    QCoro::Task<bool> killIdleassetsd() override { co_return false; }

    DaemonStatus registration = DaemonStatus::requiresApproval;
    int updates = 0;

signals:
    void assigned(DaemonStatus status);

private:
    DaemonStatus status_ = DaemonStatus::loading;
};

class DaemonCoordinatorTest : public TemporaryFolderTest {
protected:
    DaemonCoordinatorTest()
    {
        SharedSettings::registerDefaults(suite);
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            // The coordinator's lines begin with its emoji; the message follows it.
            const QString emoji = QString::fromUtf8("\U0001F6F0\uFE0F ");
            const qsizetype at = entry.line.indexOf(emoji);
            if (entry.type == AppLogger::LogType::error) {
                // Error lines carry the source location before the message.
                const QString failed = "Failed to create daemon manager";
                lines << "<error> " + (entry.line.endsWith(failed) ? failed : entry.line);
            } else if (at >= 0) {
                lines << entry.line.mid(at + emoji.size());
            }
        });
    }
    ~DaemonCoordinatorTest() override
    {
        coordinator.reset();
        AppLogger::setSink({});
    }

    void makeCoordinator(QVersionNumber version, DaemonCoordinator::ManagerFactory factory = {})
    {
        if (!factory) {
            factory = [this] { return daemon; };
        }
        coordinator = std::make_unique<DaemonCoordinator>(suite, version, factory, clock);
        lines.clear();
    }

    // Runs the tasks that the coordinator started on the main thread.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    bool isStored() const { return suite.storedValues().contains("daemonConnected"); }
    bool stored() const { return suite.get(SharedSettings::daemonConnected()); }
    int count(const QString& line) const { return int(lines.count(line)); }

    Preferences suite{SharedSettings::suiteName()};
    ManualClock clock;
    std::shared_ptr<DaemonDouble> daemon = std::make_shared<DaemonDouble>();
    std::unique_ptr<DaemonCoordinator> coordinator;
    QStringList lines;
};

} // namespace

TEST_F(DaemonCoordinatorTest, AModernSystemNeedsNoDaemon)
{
    makeCoordinator(QVersionNumber(26, 0, 0));
    coordinator->start();
    settle();

    EXPECT_EQ(lines, (QStringList{
                         "=== DaemonCoordinator Starting ===",
                         "shouldInitializeDaemon - forceLegacy: false",
                         "macOS 26.0+, no daemon needed",
                         "shouldInitializeDaemon returned: false",
                         "System doesn't require daemon - skipping initialization",
                         "shouldInitializeDaemon - forceLegacy: false",
                         "macOS 26.0+, no daemon needed",
                         "=== DaemonCoordinator Current State ===",
                         "enableAerialCreation: true",
                         "forceLegacyAerials: false",
                         "shouldInitializeDaemon: false",
                         "hasDaemonManager: false",
                         "========================================",
                     }));
    EXPECT_EQ(coordinator->daemonManager(), nullptr);
    EXPECT_FALSE(isStored()) << "\"daemonConnected\" is never written when no daemon is needed";
    clock.advance(10000);
    EXPECT_EQ(daemon->updates, 0);
}

TEST_F(DaemonCoordinatorTest, TheSystemAndTheForcedLegacyStoreDecide)
{
    const struct {
        QVersionNumber version;
        bool forceLegacy;
        bool needed;
        const char* reason;
    } cases[] = {
        {QVersionNumber(26, 0, 0), false, false, "macOS 26.0+, no daemon needed"},
        {QVersionNumber(27, 1), false, false, "macOS 26.0+, no daemon needed"},
        {QVersionNumber(25, 9, 9), false, true, "Legacy macOS, daemon needed"},
        {QVersionNumber(15), false, true, "Legacy macOS, daemon needed"},
        {QVersionNumber(26, 0, 0), true, true, "Force legacy enabled, daemon needed"},
        {QVersionNumber(15), true, true, "Force legacy enabled, daemon needed"},
    };
    for (const auto& c : cases) {
        suite.set(SharedSettings::forceLegacyAerials(), c.forceLegacy);
        makeCoordinator(c.version);
        EXPECT_EQ(coordinator->shouldInitializeDaemon(), c.needed) << c.version.toString().toStdString();
        EXPECT_EQ(lines, (QStringList{QStringLiteral("shouldInitializeDaemon - forceLegacy: ") +
                                          (c.forceLegacy ? "true" : "false"),
                                      c.reason}));
    }
}

TEST_F(DaemonCoordinatorTest, ADaemonConnectedAtLaunchIsFirstWrittenFalseThenTrueWithoutPolling)
{
    daemon->registration = DaemonStatus::connected;
    makeCoordinator(QVersionNumber(15));
    std::vector<DaemonManaging*> assigned;
    QObject::connect(coordinator.get(), &DaemonCoordinator::daemonManagerChanged,
                     [&](DaemonManaging* manager) { assigned.push_back(manager); });
    QList<bool> written;
    suite.observe<bool>(SharedSettings::daemonConnected(), coordinator.get(),
                        [&](const bool&, const bool& value) { written << value; });

    coordinator->start();
    EXPECT_EQ(assigned, std::vector<DaemonManaging*>{daemon.get()});
    EXPECT_EQ(written, (QList<bool>{false, false})) << "the new manager's loading status, twice";
    EXPECT_TRUE(lines.contains("Daemon manager created successfully, initial status: loading"));
    EXPECT_TRUE(lines.contains("Set initial daemon connection status to false"));
    EXPECT_TRUE(lines.contains("daemonStatus: loading"));
    EXPECT_EQ(daemon->updates, 0) << "the initial update runs after start() has returned";

    lines.clear();
    settle();
    EXPECT_EQ(lines, (QStringList{
                         "About to call manager.updateStatus(), current status: loading",
                         "Daemon connected changed from false to true",
                         "Stopping daemon status polling.",
                         "Daemon connected! Stopping status polling.",
                         "Initial status update completed, new status: connected",
                         "Status is connected, no polling needed",
                     }));
    EXPECT_TRUE(stored());
    clock.advance(30000);
    EXPECT_EQ(daemon->updates, 1) << "the polling that the first handler run started never polls";
    EXPECT_EQ(count("Polled daemon status: connected"), 0);
}

TEST_F(DaemonCoordinatorTest, ADaemonAwaitingApprovalIsPolledEveryThreeSecondsUntilItConnects)
{
    daemon->registration = DaemonStatus::requiresApproval;
    makeCoordinator(QVersionNumber(15));
    coordinator->start();
    settle();
    EXPECT_EQ(daemon->updates, 1);
    EXPECT_EQ(count("Status is not connected (requiresApproval), starting polling"), 1);

    for (int poll = 1; poll <= 3; ++poll) {
        clock.advance(2999);
        EXPECT_EQ(daemon->updates, poll) << "no poll before three seconds have passed";
        clock.advance(1);
        EXPECT_EQ(daemon->updates, poll + 1);
        EXPECT_EQ(count("Polled daemon status: requiresApproval"), poll);
        EXPECT_FALSE(stored());
    }

    daemon->registration = DaemonStatus::connected;
    clock.advance(3000);
    EXPECT_TRUE(stored());
    EXPECT_EQ(count("Daemon connected! Stopping status polling."), 1);
    EXPECT_EQ(count("Polled daemon status: connected"), 1) << "the stopped task finishes its step";
    const int updates = daemon->updates;
    clock.advance(30000);
    EXPECT_EQ(daemon->updates, updates);
}

// On a full disk the status cannot be stored: each failure is logged and the polling goes on to the end.
TEST_F(DaemonCoordinatorTest, AStatusThatCannotBeStoredIsLoggedAndThePollingGoesOn)
{
    daemon->registration = DaemonStatus::requiresApproval;
    makeCoordinator(QVersionNumber(15));
    {
        const FileSizeLimit full(0);
        EXPECT_NO_THROW(coordinator->start());
        settle();
        daemon->registration = DaemonStatus::connected;
        EXPECT_NO_THROW(clock.advance(3000));
    }
    EXPECT_FALSE(stored());
    EXPECT_EQ(count("Daemon connected! Stopping status polling."), 1);
    EXPECT_GE(lines.filter(QStringLiteral("<error> "))
                  .filter(QStringLiteral("Could not store the daemon connection status"))
                  .size(),
              2)
        << lines.join('\n').toStdString();
    const int updates = daemon->updates;
    clock.advance(30000);
    EXPECT_EQ(daemon->updates, updates);
}

TEST_F(DaemonCoordinatorTest, AConnectedValueFromAnEarlierRunIsClearedAndPollingStartsAtTheNextStatus)
{
    suite.set(SharedSettings::daemonConnected(), true);
    daemon->registration = DaemonStatus::requiresApproval;
    makeCoordinator(QVersionNumber(15));

    coordinator->initializeDaemon();
    EXPECT_TRUE(lines.contains("Daemon connected changed from true to false"));
    EXPECT_FALSE(lines.contains("Daemon disconnected! Restarting status polling."));
    EXPECT_FALSE(lines.contains("Starting daemon status polling..."));
    EXPECT_FALSE(stored());

    settle();
    EXPECT_EQ(count("Daemon disconnected! Restarting status polling."), 1);
    clock.advance(3000);
    EXPECT_EQ(daemon->updates, 2);
    EXPECT_EQ(count("Polled daemon status: requiresApproval"), 1);
}

TEST_F(DaemonCoordinatorTest, LeavingConnectedWritesFalseAndWaitsForTheNextStatus)
{
    daemon->registration = DaemonStatus::connected;
    makeCoordinator(QVersionNumber(15));
    coordinator->start();
    settle();
    ASSERT_TRUE(stored());

    daemon->registration = DaemonStatus::notFound;
    lines.clear();
    auto update = daemon->updateStatus(); // the player coordinator's, before a wallpaper update
    EXPECT_FALSE(stored());
    EXPECT_EQ(lines, QStringList{"Daemon connected changed from true to false"});
    clock.advance(30000);
    EXPECT_EQ(daemon->updates, 2) << "no polling starts while the stored value was true";

    auto next = daemon->updateStatus();
    EXPECT_EQ(count("Daemon disconnected! Restarting status polling."), 1);
    clock.advance(3000);
    EXPECT_EQ(count("Polled daemon status: notFound"), 1);
}

TEST_F(DaemonCoordinatorTest, TheManagerIsCreatedOnce)
{
    makeCoordinator(QVersionNumber(15));
    coordinator->initializeDaemon();
    lines.clear();
    coordinator->initializeDaemon();
    EXPECT_EQ(lines, QStringList{"Daemon manager already exists"});
}

TEST_F(DaemonCoordinatorTest, AManagerThatCannotBeCreatedLeavesTheSettingAlone)
{
    for (const DaemonCoordinator::ManagerFactory& factory :
         {DaemonCoordinator::ManagerFactory([] { return std::shared_ptr<DaemonManaging>(); }),
          DaemonCoordinator::ManagerFactory(
              []() -> std::shared_ptr<DaemonManaging> { throw std::runtime_error("no bundle"); })}) {
        makeCoordinator(QVersionNumber(15), factory);
        coordinator->start();
        settle();
        EXPECT_TRUE(lines.contains("<error> Failed to create daemon manager"));
        EXPECT_TRUE(lines.contains("hasDaemonManager: false"));
        EXPECT_EQ(coordinator->daemonManager(), nullptr);
        EXPECT_FALSE(isStored());
        coordinator->startStatusPolling();
        clock.advance(10000);
        EXPECT_EQ(count("Polled daemon status: loading"), 0);
    }
}

// The coordinator over the real manager, with systemd and the daemon standing in.
TEST_F(DaemonCoordinatorTest, TheRealManagerOfARegisteredAnsweringDaemonEndsConnected)
{
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString plist =
        writeFile("Vistrel.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.plist", "<plist/>");
    writeFile("Vistrel.app/Contents/Library/LaunchDaemons/com.norvane.VistrelDaemon.service", "[Service]\n");
    SystemdDouble systemd;
    systemd.setUnitFileState("com.norvane.VistrelDaemon.service", "enabled");
    IpcServer server(qEnvironmentVariable("VISTREL_DAEMON_SOCKET"),
                     QStringList{QFileInfo("/proc/self/exe").canonicalFilePath()});
    server.handle<QString, QString>(Routes::ping(),
                                    [](const QString& m) { return "VistrelDaemon received: " + m; });
    server.listen();

    makeCoordinator(QVersionNumber(15), [&] {
        return std::make_shared<DaemonManager>("com.norvane.VistrelDaemon",
                                               std::make_unique<SystemdDaemonService>(plist, systemd), clock);
    });
    coordinator->start();
    EXPECT_FALSE(stored());
    // Two updates ping the daemon: the manager's first and the coordinator's initial one. The test ends
    // once both are done, as one still waiting on its socket when the loop stops would never finish.
    int connectedUpdates = 0;
    QObject watcher;
    coordinator->daemonManager()->subscribeStatus(&watcher, [&](DaemonStatus status) {
        connectedUpdates += status == DaemonStatus::connected;
    });
    EXPECT_TRUE(processEventsUntil([&] {
        return connectedUpdates == 2 && lines.contains("Initial status update completed, new status: connected");
    })) << lines.join('\n').toStdString();
    EXPECT_TRUE(stored());
    EXPECT_EQ(coordinator->daemonManager()->status(), DaemonStatus::connected);
}

#include "DaemonCoordinatorTests.moc"
