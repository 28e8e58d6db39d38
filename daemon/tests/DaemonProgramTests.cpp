#include "StandInProcess.h"
#include "TemporaryFolderTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString daemonPath = VISTREL_DAEMON_PATH;
const QString ctlPath = VISTREL_DAEMON_CTL_PATH;
const QString storeBase = "/Library/Application Support/com.apple.idleassetsd";

struct Reply {
    int exitCode = -1;
    QJsonObject json;
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// The built daemon, run as root from its place in the bundle on a temporary socket and store.
class DaemonProgramTests : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the daemon and its checks of owners need root";
        }
        if (!::getgrnam("users")) {
            GTEST_SKIP() << "no group \"users\" to give the store to";
        }
    }

    void TearDown() override
    {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(10000);
        }
    }

    QString socketPath() const { return path("runtime/daemon.sock"); }

    void startDaemon()
    {
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start(daemonPath,
                     {"--socket", socketPath(), "--store-root", path("store"), "--group", "users"});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        // Waits for the daemon to listen, which takes a moment after it started.
        QDeadlineTimer deadline(20000);
        while (!QFileInfo(socketPath()).exists() && daemon.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        ASSERT_TRUE(QFileInfo(socketPath()).exists()) << "the daemon does not listen";
    }

    Reply ctl(const QStringList& command, const QString& program = ctlPath) const
    {
        QProcess process;
        process.start(program, QStringList{"--socket", socketPath()} + command);
        EXPECT_TRUE(process.waitForFinished(30000));
        Reply reply;
        reply.exitCode = process.exitCode();
        reply.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        return reply;
    }

    QProcess daemon;
};

} // namespace

TEST_F(DaemonProgramTests, PingIsAnsweredThroughTheInstalledClient)
{
    startDaemon();
    const Reply reply = ctl({"ping", "Ping from Vistrel app"});
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.json.value("reply").toString(), "VistrelDaemon received: Ping from Vistrel app");
}

TEST_F(DaemonProgramTests, FixesTheStoreForTheGroupAndRefusesAPlantedLink)
{
    for (const QString& folder : {storeBase + "/Customer/4KSDR240FPS", storeBase + "/snapshots"}) {
        makeFolder("store" + folder);
    }
    const QString manifest = writeFile("store" + storeBase + "/Customer/entries.json", "{}");
    startDaemon();

    Reply reply = ctl({"fix-permissions"});
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.json.value("reply"), QJsonValue(true));
    const gid_t users = ::getgrnam("users")->gr_gid;
    for (const QString& folder : {storeBase, storeBase + "/Customer", storeBase + "/snapshots"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path("store") + folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 02775u) << folder.toStdString();
        EXPECT_EQ(info.st_gid, users);
        EXPECT_EQ(info.st_uid, 0u);
    }
    EXPECT_EQ(modeOf(manifest), 0664u);

    const QString target = writeFile("system-file", "secret");
    ::chmod(QFile::encodeName(target).constData(), 0600);
    QFile::remove(manifest);
    QFile::link(target, manifest);
    reply = ctl({"fix-permissions"});
    EXPECT_EQ(reply.exitCode, 1);
    EXPECT_EQ(reply.json.value("reply"), QJsonValue(false));
    EXPECT_TRUE(QFileInfo(manifest).isSymLink());
    EXPECT_EQ(modeOf(target), 0600u);
}

TEST_F(DaemonProgramTests, KillServiceEndsTheStandInAndNoOther)
{
    QFile::setPermissions(path(),
                          QFile::permissions(path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString folder = makeFolder("bin");
    QFile::setPermissions(folder,
                          QFile::permissions(folder) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    StandInProcess service(folder, "idleassetsd");
    StandInProcess otherUsers(folder, "idleassetsd", 65534);
    ASSERT_TRUE(service.started() && otherUsers.started());
    startDaemon();

    const Reply reply = ctl({"kill-service"});
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.json.value("reply"), QJsonValue(true));
    EXPECT_TRUE(service.endsWithin(10000));
    EXPECT_FALSE(otherUsers.endsWithin(300));
}

TEST_F(DaemonProgramTests, ACopyOfTheClientElsewhereIsRefusedBeforeAnyHandler)
{
    makeFolder("store" + storeBase);
    ::chmod(QFile::encodeName(path("store") + storeBase).constData(), 0700);
    const QString copy = makeFolder("elsewhere") + "/vistrel-daemon-ctl";
    ASSERT_TRUE(QFile::copy(ctlPath, copy));
    startDaemon();

    const Reply reply = ctl({"fix-permissions"}, copy);
    EXPECT_EQ(reply.exitCode, 2);
    EXPECT_EQ(reply.json.value("error").toObject().value("code").toString(), "peerRefused");
    EXPECT_EQ(modeOf(path("store") + storeBase), 0700u);
    // The installed client is still served.
    EXPECT_EQ(ctl({"ping", ""}).json.value("reply").toString(), "VistrelDaemon received: ");
}

TEST_F(DaemonProgramTests, ACopyOutsideABundleEndsAtOnceWithoutServing)
{
    const QString copy = makeFolder("loose") + "/VistrelDaemon";
    ASSERT_TRUE(QFile::copy(daemonPath, copy));
    QProcess process;
    process.start(copy, {"--socket", socketPath(), "--store-root", path("store")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("is not inside an application bundle"));
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

TEST(DaemonUnitTests, TheUnitTheBundleCarriesPassesSystemdAnalyzeVerify)
{
    QFile unit(VISTREL_DAEMON_UNIT_PATH);
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    EXPECT_TRUE(unit.readAll().contains("\nLimitNOFILE=1024\n"));
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(analyze, {"verify", VISTREL_DAEMON_UNIT_PATH});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray output = process.readAll();
    if (output.contains("Failed to initialize manager") || output.contains("Failed to setup manager")) {
        GTEST_SKIP() << "systemd-analyze cannot run here: " << output.toStdString();
    }
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
}
