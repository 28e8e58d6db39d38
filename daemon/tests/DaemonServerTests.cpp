#include "AppLogger.h"
#include "AwaitTask.h"
#include "DaemonServer.h"
#include "EventWait.h"
#include "HandedSocketFrames.h"
#include "IpcClient.h"
#include "IpcError.h"
#include "IpcFrameBuffer.h"
#include "Routes.h"
#include "StandInProcess.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString storeBase = "/Library/Application Support/com.apple.idleassetsd";
// The legacy store's items in the daemon's order, relative to the store root.
const QStringList storeItems{storeBase, storeBase + "/Customer", storeBase + "/snapshots",
                             storeBase + "/Customer/4KSDR240FPS", storeBase + "/Customer/entries.json"};

struct Attributes {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Attributes&) const = default;
};

void PrintTo(const Attributes& value, std::ostream* out)
{
    *out << value.uid << ":" << value.gid << " " << std::oct << value.mode << std::dec;
}

Attributes attributesOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return {info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

int openDescriptors()
{
    return int(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

qint64 residentKilobytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

gid_t usersGroup()
{
    const struct group* users = ::getgrnam("users");
    return users ? users->gr_gid : gid_t(-1);
}

class DaemonServerTests : public TemporaryFolderTest {
protected:
    DaemonServerTests() : server({std::nullopt, path("store"), "users", "idleassetsd"})
    {
        AppLogger::setSink(
            [this](const AppLogger::Entry& entry) { lines << entry.line.mid(QString("[main] ").size()); });
    }
    ~DaemonServerTests() override { AppLogger::setSink({}); }

    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "changing owners needs root";
        }
        if (usersGroup() == gid_t(-1)) {
            GTEST_SKIP() << "no group \"users\" to give the store to";
        }
    }

    QString item(int index) const { return path("store") + storeItems[index]; }

    // The first `count` items of the store, owned by root:root with private modes.
    void makeStore(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (i == 4) {
                writeFile("store" + storeItems[i], "{}");
            } else {
                QDir().mkpath(item(i));
            }
            ::chown(QFile::encodeName(item(i)).constData(), 0, 0);
            ::chmod(QFile::encodeName(item(i)).constData(), i == 4 ? 0600 : 0700);
        }
    }

    static Attributes fixedFolder() { return {0, usersGroup(), 02775}; }
    static Attributes fixedFile() { return {0, usersGroup(), 0664}; }

    DaemonServer server;
    QStringList lines;
};

} // namespace

TEST_F(DaemonServerTests, AMachineWithoutTheStoreIsFixedWithoutAChange)
{
    EXPECT_TRUE(server.fixLegacyFilePermissions());
    makeFolder("store");
    EXPECT_TRUE(server.fixLegacyFilePermissions());
    EXPECT_EQ(lines, QStringList(2, "\U0001F3AC Successfully fixed all legacy file permissions"));
}

TEST_F(DaemonServerTests, OnlyTheTopFolderIsFixedWhenItIsAllThereIs)
{
    makeStore(1);
    EXPECT_TRUE(server.fixLegacyFilePermissions());
    EXPECT_EQ(attributesOf(item(0)), fixedFolder());
    EXPECT_EQ(lines, QStringList({"\U0001F3AC Fixed permissions for directory: " + item(0) + " (2775)",
                                  "\U0001F3AC Successfully fixed all legacy file permissions"}));
}

TEST_F(DaemonServerTests, TheWholeStoreGoesToRootAndTheGroup)
{
    makeStore(5);
    EXPECT_TRUE(server.fixLegacyFilePermissions());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(attributesOf(item(i)), fixedFolder()) << storeItems[i].toStdString();
    }
    EXPECT_EQ(attributesOf(item(4)), fixedFile());
    EXPECT_TRUE(lines.contains("\U0001F3AC Fixed permissions for file: " + item(4) + " (664)"));
    EXPECT_EQ(lines.size(), 6);
}

TEST_F(DaemonServerTests, APlantedLinkOrForeignItemIsLeftAloneAndTheAnswerIsFalse)
{
    const auto link = [](const QString& target, const QString& at) { ASSERT_TRUE(QFile::link(target, at)); };
    // Each plants its item in the store root `s`, pointing into the folder `o` outside the store.
    const struct {
        const char* name;
        int failing; // the first item that is refused; earlier ones are fixed, later ones untouched
        std::function<void(const QString& s, const QString& o)> plant;
    } cases[] = {
        {"manifest linked to a system file", 4,
         [&](const QString& s, const QString& o) { link(o + "/target", s + storeItems[4]); }},
        {"manifest hard-linked to a system file", 4,
         [](const QString& s, const QString& o) {
             ASSERT_EQ(::link(QFile::encodeName(o + "/target").constData(),
                              QFile::encodeName(s + storeItems[4]).constData()),
                       0);
         }},
        {"snapshots linked to a system folder", 2,
         [&](const QString& s, const QString& o) { link(o, s + storeItems[2]); }},
        {"snapshots a file", 2,
         [](const QString& s, const QString&) {
             QFile file(s + storeItems[2]);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"store base linked to a system folder", 0,
         [&](const QString& s, const QString& o) {
             QDir().mkpath(s + "/Library/Application Support");
             link(o, s + storeItems[0]);
         }},
        {"Library linked to a system folder", 0,
         [&](const QString& s, const QString& o) { link(o, s + "/Library"); }},
    };
    for (const auto& planted : cases) {
        SCOPED_TRACE(planted.name);
        QDir(path("store")).removeRecursively();
        QDir(path("outside")).removeRecursively();
        writeFile("outside/target", "system");
        ::chmod(QFile::encodeName(path("outside/target")).constData(), 0600);
        ::chmod(QFile::encodeName(path("outside")).constData(), 0700);
        const Attributes outsideFolder = attributesOf(path("outside"));
        const Attributes outsideFile = attributesOf(path("outside/target"));
        makeFolder("store");
        if (planted.failing > 0) {
            // Everything before the planted item, and the items after it that do not lie below it.
            makeStore(planted.failing);
        }
        planted.plant(path("store"), path("outside"));
        if (planted.failing == 2) {
            makeFolder("store" + storeItems[3]);
            ::chmod(QFile::encodeName(item(3)).constData(), 0700);
        }
        lines.clear();

        EXPECT_FALSE(server.fixLegacyFilePermissions());
        EXPECT_EQ(attributesOf(path("outside")), outsideFolder);
        EXPECT_EQ(attributesOf(path("outside/target")), outsideFile);
        for (int i = 0; i < planted.failing; ++i) {
            EXPECT_EQ(attributesOf(item(i)), fixedFolder()) << storeItems[i].toStdString();
        }
        if (planted.failing == 2) {
            EXPECT_EQ(attributesOf(item(3)).mode, 0700u);
        }
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains("Failed to set permissions for ")) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().contains("left unchanged")) << lines.last().toStdString();
    }
}

TEST_F(DaemonServerTests, AMissingGroupFailsClearlyAndChangesNothing)
{
    makeStore(5);
    DaemonServer withoutGroup({std::nullopt, path("store"), "vistrel-test-no-such-group", "idleassetsd"});
    EXPECT_FALSE(withoutGroup.fixLegacyFilePermissions());
    EXPECT_EQ(attributesOf(item(0)), (Attributes{0, 0, 0700}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("\U0001F3AC [DaemonServer.cpp:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("] DaemonServer::fixLegacyFilePermissions() Failed"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("Failed to set permissions for " + item(0) +
                                  ": the group \"vistrel-test-no-such-group\" does not exist"))
        << lines[0].toStdString();
}

TEST_F(DaemonServerTests, RoutesReplyAfterTheWorkAndLogThePingSafely)
{
    IpcServer ipc(path("runtime/daemon.sock"), {QFileInfo("/proc/self/exe").canonicalFilePath()});
    server.registerRoutes(ipc);
    ipc.listen();
    const IpcClient client(ipc.socketPath());

    EXPECT_EQ(awaitTask(client.send(Routes::ping(), QString("Ping from Vistrel app"))),
              "VistrelDaemon received: Ping from Vistrel app");
    EXPECT_EQ(awaitTask(client.send(Routes::ping(), QString())), "VistrelDaemon received: ");
    const QString forged =
        "x\n\U0001F3AC Fixed permissions for directory: /etc (2775)\u202e" + QString(500, 'y');
    EXPECT_EQ(awaitTask(client.send(Routes::ping(), forged)), "VistrelDaemon received: " + forged);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "\U0001F3AC Daemon received ping: Ping from Vistrel app");
    EXPECT_EQ(lines[1], "\U0001F3AC Daemon received ping: ");
    EXPECT_FALSE(lines[2].contains('\n'));
    EXPECT_FALSE(lines[2].contains(QChar(0x202e)));
    EXPECT_TRUE(lines[2].contains("x\\u{000a}"));
    EXPECT_LT(lines[2].size(), 300);

    lines.clear();
    makeStore(1);
    EXPECT_TRUE(awaitTask(client.send(Routes::fixLegacyFilePermissions())));
    EXPECT_EQ(attributesOf(item(0)), fixedFolder());
    EXPECT_EQ(lines.first(), "\U0001F3AC Fixing legacy file permissions");
    EXPECT_EQ(lines.last(), "\U0001F3AC Legacy file permissions fix result: true");

    lines.clear();
    EXPECT_TRUE(awaitTask(client.send(Routes::killIdleassetsd())));
    EXPECT_EQ(lines,
              QStringList({"\U0001F3AC Killing idleassetsd process", "\U0001F3AC Killed idleassetsd process",
                           "\U0001F3AC Kill idleassetsd result: true"}));
}

TEST_F(DaemonServerTests, AFloodOfRequestsLogsTheFirstFewThenTheirCount)
{
    DaemonServer::Options options = server.options();
    options.requestLogIntervalMilliseconds = 5000;
    server.setOptions(options);
    IpcServer ipc(path("runtime/daemon.sock"), {QFileInfo("/proc/self/exe").canonicalFilePath()});
    server.registerRoutes(ipc);
    ipc.listen();
    const IpcClient client(ipc.socketPath());

    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(awaitTask(client.send(Routes::ping(), QString::number(i))),
                  "VistrelDaemon received: " + QString::number(i));
    }
    ASSERT_EQ(lines.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[i], "\U0001F3AC Daemon received ping: " + QString::number(i));
    }
    // Every route has lines of its own.
    EXPECT_TRUE(awaitTask(client.send(Routes::killIdleassetsd())));
    EXPECT_EQ(lines.size(), 13);
    ASSERT_TRUE(processEventsUntil([&] { return lines.size() == 14; }, 30000));
    EXPECT_EQ(lines[13], "\U0001F3AC Served 40 more \"ping\" requests without lines in the last minute");
}

// A process connects, forks, and runs the developer client while its child keeps the socket and asks.
TEST_F(DaemonServerTests, ASocketHandedToAChildOfAClientThatRunsTheControlToolIsRefused)
{
    const QString ctl = QFileInfo(VISTREL_DAEMON_CTL_PATH).canonicalFilePath();
    IpcServer ipc(path("runtime/daemon.sock"), {ctl});
    QStringList reported;
    ipc.setErrorHandler([&](const IpcError& error) { reported << error.message(); });
    server.registerRoutes(ipc);
    ipc.listen();
    // The control tool waits here for good, for a greeting that never comes.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(path("runtime/silent.sock")));

    QProcess client;
    const QList<QJsonObject> frames =
        handedSocketFrames(client, {"parent-execs", ipc.socketPath(), "ping", ctl, "--socket",
                                    silent.fullServerName(), "ping", "held"});
    client.kill();
    EXPECT_TRUE(processEventsUntil([&] { return client.state() == QProcess::NotRunning; }));

    ASSERT_EQ(frames.size(), 2) << "the control tool passed the check when the connection was accepted";
    EXPECT_EQ(IpcError::fromJson(frames[1].value("error").toObject()).errorCode(),
              IpcError::Code::peerRefused)
        << QJsonDocument(frames[1]).toJson().toStdString();
    EXPECT_TRUE(lines.filter("Daemon received ping").isEmpty()) << lines.join('\n').toStdString();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("wrote on its connection")) << reported[0].toStdString();
}

TEST_F(DaemonServerTests, EndsOnlyTheServiceOfItsOwnUser)
{
    // Another user's folder must be able to run the stand-ins.
    QFile::setPermissions(path(),
                          QFile::permissions(path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString folder = makeFolder("bin");
    QFile::setPermissions(folder,
                          QFile::permissions(folder) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    StandInProcess service(folder, "idleassetsd");
    StandInProcess otherUsers(folder, "idleassetsd", 65534);
    StandInProcess otherName(folder, "idleassetsd2");
    ASSERT_TRUE(service.started() && otherUsers.started() && otherName.started());

    EXPECT_TRUE(server.killIdleassetsd());
    EXPECT_TRUE(service.endsWithin(10000));
    EXPECT_FALSE(otherUsers.endsWithin(300));
    EXPECT_FALSE(otherName.endsWithin(300));
    // With no service running the answer is still true.
    EXPECT_TRUE(server.killIdleassetsd());
}

// What a peer that was accepted can hold: 1,100 connections each holding half a frame, then one that
// sends 60 KB pings and never reads a reply. The developer client's ping answers throughout.
TEST_F(DaemonServerTests, UnderHeldHalfFramesAndANeverReadingFloodThePingStillAnswers)
{
    IpcServer ipc(path("runtime/daemon.sock"), {QFileInfo("/proc/self/exe").canonicalFilePath(),
                                                QFileInfo(VISTREL_DAEMON_CTL_PATH).canonicalFilePath()});
    server.registerRoutes(ipc);
    ipc.listen();
    const auto ping = [&] {
        QProcess ctl;
        ctl.start(VISTREL_DAEMON_CTL_PATH, {"--socket", ipc.socketPath(), "ping", "still there?"});
        const bool finished = processEventsUntil([&] { return ctl.state() == QProcess::NotRunning; }, 30000);
        return finished && ctl.exitCode() == 0 &&
               ctl.readAllStandardOutput().contains("VistrelDaemon received");
    };
    const int descriptorsBefore = openDescriptors();
    const qint64 memoryBefore = residentKilobytes();

    constexpr int heldCount = 1100;
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < heldCount; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(ipc.socketPath());
        ASSERT_TRUE(socket->waitForConnected(5000)) << i;
        socket->write(QByteArray("\0\0", 2));
        socket->flush();
        held.push_back(std::move(socket));
        QCoreApplication::processEvents();
    }
    processEventsUntil([] { return false; }, 500);
    // The client ends still connected are this process's too; the rest are the server's.
    const int stillConnected = int(std::count_if(held.begin(), held.end(), [](const auto& socket) {
        return socket->state() == QLocalSocket::ConnectedState;
    }));
    const int serverDescriptors = openDescriptors() - descriptorsBefore - stillConnected;
    EXPECT_LE(ipc.openConnections(), 64);
    EXPECT_LE(serverDescriptors, 70);
    EXPECT_TRUE(ping());

    auto flood = std::make_unique<QLocalSocket>();
    flood->setReadBufferSize(1024);
    flood->connectToServer(ipc.socketPath());
    ASSERT_TRUE(flood->waitForConnected(5000));
    const QByteArray frame =
        IpcFrameBuffer::encode(QJsonObject{{"route", "ping"}, {"message", QString(60 * 1024, 'p')}});
    int sent = 0;
    qint64 memoryPeak = 0;
    processEventsUntil(
        [&] {
            while (sent < 10000 && flood->state() == QLocalSocket::ConnectedState &&
                   flood->bytesToWrite() < 1024 * 1024) {
                flood->write(frame);
                ++sent;
            }
            memoryPeak = std::max(memoryPeak, residentKilobytes());
            return flood->state() != QLocalSocket::ConnectedState;
        },
        60000);
    EXPECT_EQ(flood->state(), QLocalSocket::UnconnectedState) << sent << " pings sent";
    EXPECT_LT(sent, 10000);
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed blocks resident in its quarantine: the normal build checks this.
    EXPECT_LT(memoryPeak - memoryBefore, 64 * 1024);
#endif
    EXPECT_TRUE(ping());
    std::cout << "held half-frames: " << heldCount << ", open connections " << ipc.openConnections()
              << ", server descriptors " << serverDescriptors << "; flood: " << sent
              << " pings before the close, resident memory +" << (memoryPeak - memoryBefore) << " KiB\n";
}
