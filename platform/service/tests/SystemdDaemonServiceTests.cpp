/*
 * Runs SystemdDaemonService against a SystemdDouble and a bundle folder on disk, so that status,
 * registration and removal can be checked without touching the machine's systemd. The tests set
 * unit states or failures in the double, call the service, then read back its status and the
 * double's call log. The last test covers the command line that SystemdBus builds for real
 * changes.
 */
#include "ServiceError.h"
#include "SystemdBus.h"
#include "SystemdDaemonService.h"
#include "SystemdDouble.h"
#include "TemporaryFolderTest.h"

#include "AwaitTask.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Lays out a property list and its unit side by side under the same base name, which is how the
// service gets from one to the other. The service keeps a reference to the double, which as a
// fixture member outlives the services created in the test bodies.
class SystemdDaemonServiceTests : public TemporaryFolderTest {
protected:
    SystemdDaemonServiceTests()
    {
        // The temporary folder belongs to root and is not writable by others, as an installed bundle is.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        plist = writeFile("App.app/Contents/Library/LaunchDaemons/com.example.Daemon.plist", "<plist/>");
        unit = writeFile("App.app/Contents/Library/LaunchDaemons/com.example.Daemon.service", "[Service]\n");
    }

    QString plist;
    QString unit;
    SystemdDouble systemd;
};

} // namespace

TEST_F(SystemdDaemonServiceTests, MapsTheUnitFileStateToTheServiceStatus)
{
    const struct {
        std::optional<QString> state;
        ServiceStatus status;
    } cases[] = {
        {std::nullopt, ServiceStatus::notRegistered},    {"enabled", ServiceStatus::enabled},
        {"enabled-runtime", ServiceStatus::enabled},     {"linked", ServiceStatus::requiresApproval},
        {"disabled", ServiceStatus::requiresApproval},   {"masked", ServiceStatus::requiresApproval},
        {"static", ServiceStatus::notRegistered},        {"bad", ServiceStatus::notRegistered},
        {"something-new", ServiceStatus::notRegistered},
    };
    SystemdDaemonService service(plist, systemd);
    for (const auto& item : cases) {
        // A nullopt removes the entry; the other states replace the one left by the previous
        // round.
        systemd.setUnitFileState("com.example.Daemon.service", item.state);
        EXPECT_EQ(service.status(), item.status) << item.state.value_or("(no unit)").toStdString();
    }

    // The bus is made reachable again before the unit file is removed, so each notFound has a
    // single cause. The last case has no property list path at all.
    systemd.setUnreachable(true);
    EXPECT_EQ(service.status(), ServiceStatus::notFound);
    systemd.setUnreachable(false);
    QFile::remove(unit);
    EXPECT_EQ(service.status(), ServiceStatus::notFound);
    EXPECT_EQ(SystemdDaemonService(QString(), systemd).status(), ServiceStatus::notFound);
}

TEST_F(SystemdDaemonServiceTests, RegistersTheCarriedUnitAndUnregistersItByName)
{
    SystemdDaemonService service(plist, systemd);
    awaitTask(service.registerService());
    EXPECT_EQ(service.status(), ServiceStatus::enabled);
    awaitTask(service.unregister());
    EXPECT_EQ(service.status(), ServiceStatus::notRegistered);
    // Enabling takes the full path because the unit lives in the bundle, while disabling takes the
    // bare name under which systemd knows it.
    EXPECT_EQ(systemd.calls(), QStringList({"enable " + unit, "disable com.example.Daemon.service"}));
}

TEST_F(SystemdDaemonServiceTests, NeverRegistersAUnitThatOthersThanRootMayChange)
{
    // Write permission for others is the only difference from the setup that registers
    // successfully above.
    QFile::setPermissions(unit, QFile::permissions(unit) | QFileDevice::WriteOther);
    SystemdDaemonService service(plist, systemd);
    try {
        awaitTask(service.registerService());
        ADD_FAILURE() << "registered";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.errorCode(), ServiceError::Code::unsafeUnitFile);
    }
    // The double logs an enable before it can fail, so an empty log proves that the refusal came
    // before systemd was asked.
    EXPECT_TRUE(systemd.calls().isEmpty());
}

TEST(SystemdBusTests, ChangesGoThroughPkexecUnlessRunningAsRoot)
{
    // The flag tells whether the process is root: with false, pkexec is put in front of systemctl;
    // with true, the command starts at systemctl. The arguments follow unchanged in both cases.
    EXPECT_EQ(SystemdBus::systemctlCommand({"enable", "--now", "/x.service"}, false),
              QStringList({"/usr/bin/pkexec", "/usr/bin/systemctl", "enable", "--now", "/x.service"}));
    EXPECT_EQ(SystemdBus::systemctlCommand({"disable", "x.service"}, true),
              QStringList({"/usr/bin/systemctl", "disable", "x.service"}));
}
