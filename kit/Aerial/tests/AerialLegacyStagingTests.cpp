#include "AerialConstants.h"
#include "AerialError.h"
#include "AerialManifest.h"
#include "AerialTestSupport.h"
#include "AppLogger.h"
#include "CancellationError.h"
#include "DaemonClient.h"
#include "DaemonServer.h"
#include "Fixtures.h"
#include "IpcServer.h"
#include "ManifestFixtures.h"
#include "Routes.h"
#include "TemporaryFolderTest.h"

#include <QImage>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

void setAttributes(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

gid_t usersGroup()
{
    const struct group* users = ::getgrnam("users");
    return users ? users->gr_gid : gid_t(-1);
}

// The legacy store of a temporary system root, served by a daemon on the test's socket.
class LegacyStagingTest : public TemporaryFolderTest {
protected:
    LegacyStagingTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
        AerialEnvironment environment;
        environment.systemRoot = path("system");
        environment.clock = &clock;
        environment.processes = &processes;
        environment.legacyStoreGroup = "users";
        manager = std::make_unique<AerialManager>(AerialSystemMode::legacy, environment);
    }
    ~LegacyStagingTest() override { AppLogger::setSink({}); }

    const AerialStorePaths& paths() const { return manager->paths(); }

    // The store as the system leaves it: root's, closed to everyone else, with the service's database.
    void makeStore()
    {
        for (const QString& folder : {paths().legacyVideosPath, paths().legacySnapshotsPath}) {
            QDir().mkpath(folder);
        }
        writeBytes(paths().legacyManifestPath, ManifestFixtures::systemOnly());
        writeBytes(manager->legacyDatabasePath(), "database");
        if (::geteuid() == 0) {
            for (const QString& folder : {manager->legacyStorePath(), paths().legacyCustomerPath,
                                          paths().legacySnapshotsPath, paths().legacyVideosPath}) {
                setAttributes(folder, 0, 0, 0755);
            }
            setAttributes(paths().legacyManifestPath, 0, 0, 0644);
        }
    }

    // Serves the daemon's routes in this process and makes the client through which staging reaches it.
    void serve(const std::function<void(IpcServer&)>& routes)
    {
        ipc = std::make_unique<IpcServer>(qEnvironmentVariable("VISTREL_DAEMON_SOCKET"),
                                          QStringList{QFileInfo("/proc/self/exe").canonicalFilePath()});
        routes(*ipc);
        ipc->listen();
        client = std::make_unique<DaemonClient>("com.norvane.VistrelDaemon");
    }

    // A vistrel from the fixtures; its preview is a PNG, unless `thumbnail` names another image.
    CustomAerialDefinition definition(const QString& id, const QString& thumbnail = {})
    {
        const QString folder = makeFolder("sources");
        const QString preview = thumbnail.isEmpty() ? Fixtures::path("still.png") : thumbnail;
        const QString copy = folder + "/" + id + "." + QFileInfo(preview).suffix();
        QFile::copy(Fixtures::path("h264.mp4"), folder + "/" + id + ".mp4");
        QFile::copy(preview, copy);
        return {"Title " + id, QUrl::fromLocalFile(folder + "/" + id + ".mp4"), QUrl::fromLocalFile(copy), id,
                "D1"};
    }

    // The daemon itself, opening the store to the group "users".
    void serveDaemon()
    {
        daemon = std::make_unique<DaemonServer>(
            DaemonServer::Options{std::nullopt, path("system"), "users", "idleassetsd"});
        serve([this](IpcServer& server) { daemon->registerRoutes(server); });
    }

    bool stage(const QList<CustomAerialDefinition>& definitions)
    {
        return driven(manager->stageCustomAerials(definitions), clock);
    }

    QSet<QString> productIDs() const
    {
        QSet<QString> ids;
        for (const AerialAsset& asset : AerialManifest::decode(readBytes(paths().legacyManifestPath))
                                            .assetsInCategory(AerialConstants::productCategoryID)) {
            ids.insert(asset.id);
        }
        return ids;
    }

    bool logged(const QString& text) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return line.contains(text); });
    }

    ManualClock clock;
    FakeSystemProcesses processes;
    std::unique_ptr<AerialManager> manager;
    std::unique_ptr<DaemonServer> daemon;
    std::unique_ptr<IpcServer> ipc;
    std::unique_ptr<DaemonClient> client;
    QStringList lines;
};

} // namespace

TEST_F(LegacyStagingTest, TheDaemonOpensTheStoreToItsGroupAndStagingFillsIt)
{
    if (::geteuid() != 0 || usersGroup() == gid_t(-1)) {
        GTEST_SKIP() << "the daemon's change of owners needs root and the group \"users\"";
    }
    makeStore();
    serveDaemon();
    const auto a = definition("clip-a");

    ASSERT_TRUE(stage({a}));
    const gid_t users = usersGroup();
    for (const QString& folder : {manager->legacyStorePath(), paths().legacyCustomerPath,
                                  paths().legacySnapshotsPath, paths().legacyVideosPath}) {
        EXPECT_EQ(attributesOf(folder), (Attributes{0, users, 02775})) << folder.toStdString();
    }
    EXPECT_EQ(attributesOf(paths().legacyManifestPath), (Attributes{0, users, 0664}));
    const QString video = paths().legacyVideoPath("clip-a");
    const QString thumbnail = paths().legacyThumbnailPath("clip-a");
    EXPECT_EQ(attributesOf(video).gid, users);
    EXPECT_EQ(attributesOf(video).mode, 0664u);
    EXPECT_EQ(attributesOf(thumbnail).mode, 0664u);
    EXPECT_EQ(readBytes(video), readBytes(a.videoURL.toLocalFile()));
    // The PNG preview goes in unchanged under the ".jpg" name.
    EXPECT_EQ(readBytes(thumbnail), readBytes(a.thumbnailURL.toLocalFile()));
    EXPECT_EQ(productIDs(), QSet<QString>{"clip-a"});
    EXPECT_FALSE(QFile::exists(manager->legacyDatabasePath()));
    EXPECT_TRUE(logged("Removed Aerial.sqlite to force refresh"));
    EXPECT_EQ(QDir(manager->legacyStorePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(logged(QStringLiteral("Copied legacy aerial clip-a: videoBytes=%1, thumbnailBytes=%2")
                           .arg(QFileInfo(video).size())
                           .arg(QFileInfo(thumbnail).size())));
    EXPECT_TRUE(processes.sent.contains("WallpaperAgent:15"));
    EXPECT_TRUE(logged("Staged legacy manifest with 1 custom aerials"));

    lines.clear();
    EXPECT_FALSE(stage({a}));
    EXPECT_TRUE(logged("Aerial assets already staged in legacy system - skipping manifest/file update"));

    // A JPEG and a HEIC preview go in byte for byte too; what is no longer wanted leaves.
    const QString jpeg = path("still.jpg");
    ASSERT_TRUE(QImage(Fixtures::path("still.png")).save(jpeg, "JPEG"));
    const auto b = definition("clip-b", jpeg);
    const auto c = definition("clip-c", Fixtures::path("still.heic"));
    ASSERT_TRUE(stage({b, c}));
    EXPECT_EQ(readBytes(paths().legacyThumbnailPath("clip-c")), readBytes(c.thumbnailURL.toLocalFile()));
    EXPECT_TRUE(logged("Legacy cleanup IDs after manifest update: clip-a"));
    EXPECT_FALSE(QFile::exists(video));
    EXPECT_FALSE(QFile::exists(thumbnail));
    EXPECT_EQ(readBytes(paths().legacyThumbnailPath("clip-b")), readBytes(b.thumbnailURL.toLocalFile()));

    lines.clear();
    ASSERT_TRUE(stage({}));
    EXPECT_TRUE(productIDs().isEmpty());
    EXPECT_FALSE(QFile::exists(paths().legacyVideoPath("clip-b")));
    EXPECT_FALSE(QFile::exists(paths().legacyThumbnailPath("clip-c")));
    EXPECT_TRUE(logged("Staged legacy manifest with 0 custom aerials"));
    EXPECT_EQ(attributesOf(paths().legacyManifestPath), (Attributes{0, users, 0664}));
}

// A manifest is outside input: an id in it that climbs out of the media folders removes nothing there.
TEST_F(LegacyStagingTest, StaleIdsReadFromTheManifestNeverReachOutsideTheStore)
{
    if (::geteuid() != 0 || usersGroup() == gid_t(-1)) {
        GTEST_SKIP() << "the daemon's change of owners needs root and the group \"users\"";
    }
    makeStore();
    using namespace ManifestFixtures;
    writeBytes(paths().legacyManifestPath,
               catalog(systemAsset("sys-1") + "," + productAsset("../../../../../outside") + "," +
                           productAsset("gone"),
                       systemCategory + "," + productCategory));
    const QString outside = writeFile("system/outside.mov", "keep");
    ASSERT_EQ(QFileInfo(paths().legacyVideoPath("../../../../../outside")).canonicalFilePath(),
              QFileInfo(outside).canonicalFilePath());
    writeBytes(paths().legacyVideoPath("gone"), "v");
    writeBytes(paths().legacyThumbnailPath("gone"), "t");
    serveDaemon();

    ASSERT_TRUE(stage({}));
    EXPECT_TRUE(logged("Legacy cleanup IDs after manifest update: ../../../../../outside, gone"));
    EXPECT_EQ(readBytes(outside), "keep");
    EXPECT_TRUE(logged("Skipping removal of media for an unsafe aerial id"));
    EXPECT_FALSE(QFile::exists(paths().legacyVideoPath("gone")));
    EXPECT_FALSE(QFile::exists(paths().legacyThumbnailPath("gone")));
    EXPECT_TRUE(logged("Removed legacy video file: gone.mov"));
    EXPECT_TRUE(logged("Removed legacy thumbnail file: asset-preview-gone.jpg"));
    EXPECT_TRUE(productIDs().isEmpty());
}

// A manifest that does not read, or a source that is missing, gives its error before the store changes: the
// manifest, the media of the aerial staged before and the service's database all stay, and nothing is ended.
TEST_F(LegacyStagingTest, AFailedStagingLeavesTheStoreAsItWas)
{
    if (::geteuid() != 0 || usersGroup() == gid_t(-1)) {
        GTEST_SKIP() << "the daemon's change of owners needs root and the group \"users\"";
    }
    makeStore();
    serveDaemon();
    ASSERT_TRUE(stage({definition("clip-a")}));
    writeBytes(manager->legacyDatabasePath(), "database");
    processes.sent.clear();
    const QByteArray staged = readBytes(paths().legacyManifestPath);
    const struct {
        const char* name;
        std::function<void(CustomAerialDefinition&)> breakIt;
        QString message;
    } cases[] = {
        {"malformed manifest",
         [this](CustomAerialDefinition&) { writeBytes(paths().legacyManifestPath, "{\"assets\":"); },
         QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")},
        {"missing source video", [](CustomAerialDefinition& d) { QFile::remove(d.videoURL.toLocalFile()); },
         QStringLiteral("No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(paths().legacyManifestPath, staged);
        CustomAerialDefinition b = definition("clip-b");
        c.breakIt(b);
        const QByteArray manifest = readBytes(paths().legacyManifestPath);
        QString message;
        try {
            stage({b});
        } catch (const Error& error) {
            message = error.localizedDescription();
        }
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(readBytes(paths().legacyManifestPath), manifest);
        EXPECT_TRUE(QFile::exists(paths().legacyVideoPath("clip-a")));
        EXPECT_TRUE(QFile::exists(paths().legacyThumbnailPath("clip-a")));
        EXPECT_FALSE(QFile::exists(paths().legacyVideoPath("clip-b")));
        EXPECT_EQ(readBytes(manager->legacyDatabasePath()), "database");
        EXPECT_TRUE(processes.sent.isEmpty());
        EXPECT_EQ(QDir(paths().legacyVideosPath).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"clip-a.mov"});
    }
}

// An operation cancelled once its staging is done stops at the start of the refresh: the daemon is not asked
// to end the service and the agent is not signalled.
TEST_F(LegacyStagingTest, ACancelledOperationStopsBeforeTheServiceRefreshEndsAnything)
{
    if (::geteuid() != 0 || usersGroup() == gid_t(-1)) {
        GTEST_SKIP() << "the daemon's change of owners needs root and the group \"users\"";
    }
    makeStore();
    serveDaemon();
    CancellationToken token;
    AppLogger::setSink([this, token](const AppLogger::Entry& entry) mutable {
        lines << entry.line;
        if (entry.line.contains("Starting service refresh for staged assets in legacy mode")) {
            token.cancel();
        }
    });
    QCoro::Task<AerialReconciliationResult> running = manager->validateAndRepair(
        {definition("clip-a")}, {}, AerialReconcileReason::playerStateChanged, true, true, token);
    EXPECT_THROW(driven(std::move(running), clock), CancellationError);
    EXPECT_TRUE(logged("Starting service refresh for staged assets in legacy mode"));
    EXPECT_FALSE(logged("Killing idleassetsd process"));
    EXPECT_TRUE(processes.sent.isEmpty());
}

TEST_F(LegacyStagingTest, AStoreTheDaemonDidNotOpenIsLeftUntouched)
{
    makeStore();
    enum class Daemon { none, refuses, claimsSuccess };
    struct Case {
        const char* name;
        Daemon daemon;
        bool throwsUnavailable;
    };
    for (const Case& c :
         {Case{"no daemon client", Daemon::none, true}, Case{"daemon replies false", Daemon::refuses, false},
          Case{"daemon replies true but fixed nothing", Daemon::claimsSuccess, false}}) {
        SCOPED_TRACE(c.name);
        lines.clear();
        client.reset();
        ipc.reset();
        if (c.daemon != Daemon::none) {
            const bool reply = c.daemon == Daemon::claimsSuccess;
            serve([reply](IpcServer& server) {
                server.handle<IpcNone, bool>(Routes::fixLegacyFilePermissions(),
                                             [reply](const IpcNone&) { return reply; });
            });
        }
        bool unavailable = false;
        try {
            EXPECT_FALSE(stage({definition("clip-a")}));
        } catch (const AerialError& error) {
            unavailable = error.kind() == AerialError::Kind::daemonUnavailable;
        }
        EXPECT_EQ(unavailable, c.throwsUnavailable);
        EXPECT_EQ(logged("Cannot write to legacy aerial directory - no write permissions"),
                  !c.throwsUnavailable);
        EXPECT_EQ(readBytes(paths().legacyManifestPath), ManifestFixtures::systemOnly());
        EXPECT_FALSE(QFile::exists(paths().legacyVideoPath("clip-a")));
        EXPECT_EQ(readBytes(manager->legacyDatabasePath()), "database");
        EXPECT_TRUE(processes.sent.isEmpty());
    }
}

TEST_F(LegacyStagingTest, PermissionCheckWantsRootTheGroupAndItsModes)
{
    if (::geteuid() != 0 || usersGroup() == gid_t(-1)) {
        GTEST_SKIP() << "setting owners needs root and the group \"users\"";
    }
    const gid_t users = usersGroup();
    struct Case {
        bool folder;
        gid_t gid;
        mode_t mode;
        bool passes;
        const char* line;
    };
    const QList<Case> cases{
        {true, users, 0775, true, nullptr},
        {true, users, 02775, true, nullptr},
        {false, users, 0664, true, nullptr},
        {true, users, 0755, false, "Legacy directory permissions incorrect: %1 - expected 775, got 755"},
        {true, users, 0777, false, "Legacy directory permissions incorrect: %1 - expected 775, got 777"},
        {false, users, 0644, false, "Legacy file permissions incorrect: %1 - expected 664, got 644"},
        {true, 0, 0775, false, "Legacy path ownership check failed: %1 - owner: root, group: root"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString item = c.folder ? makeFolder(QString("items/%1").arg(index++))
                                      : writeFile(QString("items/%1").arg(index++), "x");
        SCOPED_TRACE(item.toStdString());
        setAttributes(item, 0, c.gid, c.mode);
        lines.clear();
        EXPECT_EQ(manager->isGroupWritable(item), c.passes);
        if (c.line) {
            EXPECT_TRUE(logged(QString::fromUtf8(c.line).arg(item)));
        }
    }
    // Paths that do not exist are skipped.
    QDir(manager->legacyStorePath()).removeRecursively();
    EXPECT_TRUE(manager->hasLegacyWritePermissions());
}
