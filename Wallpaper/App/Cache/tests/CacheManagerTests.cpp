#include "AppLogger.h"
#include "AppSupportError.h"
#include "AwaitTask.h"
#include "CacheError.h"
#include "CacheManager.h"
#include "EventWait.h"
#include "FileError.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"
#include "VideoEncryption.h"
#include "VideoEncryptionError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString sha256(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex());
}

ino_t inode(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

// While it lives, the calling thread and the threads it starts are held to file modes as any user is:
// root's override of them is set aside, so a folder without write permission refuses writes to root too.
class FileModesEnforced {
public:
    FileModesEnforced()
    {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        syscall(SYS_capset, &header_, lowered);
    }
    ~FileModesEnforced() { syscall(SYS_capset, &header_, saved_); }
    FileModesEnforced(const FileModesEnforced&) = delete;
    FileModesEnforced& operator=(const FileModesEnforced&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// Whether a file can be made in `folder` by this thread.
bool takesFiles(const QString& folder)
{
    QFile probe(folder + "/probe");
    const bool made = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return made;
}

class CacheManagerTest : public TemporaryFolderTest {
protected:
    CacheManagerTest()
    {
        writeFile("VistrelWallpaper.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>VistrelWallpaper</string></dict></plist>");
        // Preparations log from worker threads.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            const std::lock_guard guard(linesLock);
            lines << entry.line;
        });
        manager = std::make_unique<CacheManager>(bundle());
    }
    ~CacheManagerTest() override
    {
        manager.reset();
        AppLogger::setSink({});
    }

    Bundle bundle() const { return Bundle(path("VistrelWallpaper.app")); }
    QString cacheFolder() const { return path("home/.local/share/VistrelWallpaper/.cache"); }
    QStringList cacheEntries() const
    {
        return QDir(cacheFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A library file: a copy of the fixture, scrambled with its checksum when `scrambled`.
    QString libraryFile(const QString& name, const QString& fixture, bool scrambled)
    {
        const QString file = path("library/" + name);
        QDir().mkpath(path("library"));
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(Fixtures::path(fixture), file));
        if (scrambled) {
            VideoEncryption::encryptFile(file, sha256(Fixtures::path(fixture)));
        }
        return file;
    }

    static PlaylistItem item(const QString& id, const QString& file, const QString& version,
                             std::optional<QString> checksum)
    {
        PlaylistItem value;
        value.vistrelId = id;
        value.title = "Title " + id;
        value.url = QUrl::fromLocalFile(file);
        value.appVersion = version;
        value.checksum = std::move(checksum);
        return value;
    }

    // A scrambled item of the h264 fixture, format version "3".
    PlaylistItem scrambledItem(const QString& id = "vistrel-1")
    {
        return item(id, libraryFile(id + ".mov", "h264.mp4", true), "3", sha256(Fixtures::path("h264.mp4")));
    }

    int logged(const QString& line)
    {
        const std::lock_guard guard(linesLock);
        // Lines carry the logger's tags before the message.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const QString& l) { return l.endsWith("] [CacheManager]: " + line); }));
    }

    template <typename Exception> QString failure(const PlaylistItem& value)
    {
        try {
            awaitTask(manager->playableURL(value));
        } catch (const Exception& error) {
            return error.localizedDescription();
        } catch (const std::exception& error) {
            return QStringLiteral("<other error: %1>").arg(QString::fromLocal8Bit(error.what()));
        }
        return QStringLiteral("<nothing thrown>");
    }

    std::mutex linesLock;
    QStringList lines;
    std::unique_ptr<CacheManager> manager;
};

} // namespace

TEST_F(CacheManagerTest, TheCacheFolderIsMadeInTheAgentsSupportFolder)
{
    EXPECT_EQ(manager->cacheDirectory(), cacheFolder());
    EXPECT_TRUE(QFileInfo(cacheFolder()).isDir());
    EXPECT_EQ(logged("CacheManager initialized"), 1);
    EXPECT_EQ(logged("Cache directory: " + cacheFolder()), 1);

    writeFile("Nameless.app/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
    EXPECT_THROW(CacheManager(Bundle(path("Nameless.app"))), AppSupportError);
}

TEST_F(CacheManagerTest, AFileWhereTheCacheFolderBelongsIsMovedAside)
{
    manager.reset();
    QDir(cacheFolder()).removeRecursively();
    writeFile("home/.local/share/VistrelWallpaper/.cache", "not a folder");
    manager = std::make_unique<CacheManager>(bundle());
    EXPECT_TRUE(QFileInfo(cacheFolder()).isDir());
    const QStringList aside = QDir(path("home/.local/share/VistrelWallpaper"))
                                  .entryList({".cache.moved-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contents(path("home/.local/share/VistrelWallpaper/" + aside.first())), "not a folder");
    const std::lock_guard guard(linesLock);
    EXPECT_EQ(lines.filter("A file stood where the cache folder belongs; moved it to ").size(), 1);
}

TEST_F(CacheManagerTest, AScrambledFileIsUnscrambledOnceAndThenServedFromTheCache)
{
    const PlaylistItem scrambled = scrambledItem();
    const QString url = awaitTask(manager->playableURL(scrambled));

    EXPECT_EQ(QFileInfo(url).absolutePath(), cacheFolder());
    EXPECT_TRUE(QFileInfo(url).fileName().startsWith("vistrel-1."));
    EXPECT_TRUE(url.endsWith(".mov"));
    EXPECT_EQ(contents(url), contents(Fixtures::path("h264.mp4")));
    EXPECT_EQ(logged("Preparing Title vistrel-1 from Library assets"), 1);
    EXPECT_EQ(logged("Decrypting Title vistrel-1 (version 3) to cache"), 1);
    EXPECT_EQ(cacheEntries(), QStringList{QFileInfo(url).fileName()}) << "no temporary file stays behind";

    const ino_t first = inode(url);
    QFile::remove(scrambled.url.toLocalFile());
    EXPECT_EQ(awaitTask(manager->playableURL(scrambled)), url);
    EXPECT_EQ(logged("Using existing cached file for Title vistrel-1"), 1)
        << "a copy is served even when its library file has gone";
    EXPECT_EQ(logged("Decrypting Title vistrel-1 (version 3) to cache"), 1);
    EXPECT_EQ(inode(url), first) << "the copy in place is not rewritten";
}

TEST_F(CacheManagerTest, AChangedChecksumMakesANewCopy)
{
    const QString first = awaitTask(manager->playableURL(scrambledItem()));

    const PlaylistItem changed = item("vistrel-1", libraryFile("vistrel-1.mov", "hevc-main10.mov", true), "3",
                                      sha256(Fixtures::path("hevc-main10.mov")));
    const QString second = awaitTask(manager->playableURL(changed));

    EXPECT_NE(second, first);
    EXPECT_EQ(contents(second), contents(Fixtures::path("hevc-main10.mov")));
    EXPECT_EQ(contents(first), contents(Fixtures::path("h264.mp4")))
        << "the earlier copy is left to eviction";
    EXPECT_EQ(logged("Decrypting Title vistrel-1 (version 3) to cache"), 2);
}

TEST_F(CacheManagerTest, TheFormatVersionDecidesBetweenUnscramblingAndCopying)
{
    const QString checksum = sha256(Fixtures::path("h264.mp4"));
    const QString scrambledFile = libraryFile("scrambled.mp4", "h264.mp4", true);
    const QString plainFile = libraryFile("plain.mp4", "h264.mp4", false);
    const struct {
        const char* version;
        bool scrambled;
    } cases[] = {
        {"3", true},   {"3.0", true},   {"3.7", true},  {"10.2", true},
        {"+3", true},  {"2", false},    {"2.9", false}, {"1.0", false},
        {"-3", false}, {"", false},     {".", false},   {"v3", false},
        {" 3", false}, {"3a.1", false}, {".3", true},   {"99999999999999999999", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString version = QString::fromLatin1(c.version);
        const PlaylistItem value = item(QStringLiteral("v%1").arg(index++),
                                        c.scrambled ? scrambledFile : plainFile, version, checksum);
        const QString url = awaitTask(manager->playableURL(value));
        EXPECT_EQ(contents(url), contents(Fixtures::path("h264.mp4"))) << c.version;
        const QString way =
            c.scrambled ? "Decrypting %1 (version %2) to cache" : "Copying legacy %1 (version %2) to cache";
        EXPECT_EQ(logged(way.arg(value.title, version)), 1) << c.version;
    }
}

TEST_F(CacheManagerTest, ACopyIsNamedMovWhateverTheLibraryFileIsCalled)
{
    const PlaylistItem value = item("legacy", libraryFile("clip.mp4", "h264.mp4", false), "2", std::nullopt);
    const QString url = awaitTask(manager->playableURL(value));
    EXPECT_TRUE(url.endsWith(".mov"));
    EXPECT_FALSE(url.contains("clip"));
}

TEST_F(CacheManagerTest, FailuresLeaveTheCacheFolderAsItWas)
{
    const QString checksum = sha256(Fixtures::path("h264.mp4"));
    const QString small = libraryFile("small.bin", "size-65535.bin", false);
    const QString corruptVideo = libraryFile("corrupt.mp4", "corrupt.mp4", false);
    QString tampered = libraryFile("tampered.mov", "h264.mp4", true);
    {
        QFile file(tampered);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(100000);
        file.write("tampered");
    }
    const QString missing = path("library/missing.mov");

    EXPECT_EQ(failure<CacheError>(item("a", missing, "3", checksum)), "Asset not found: " + missing);
    EXPECT_EQ(failure<CacheError>(item("b", small, "3", std::nullopt)),
              "Preparation failed: Vistrel b version 3 requires checksum for decryption");
    EXPECT_EQ(failure<VideoEncryptionError>(item("c", small, "3", checksum)),
              VideoEncryptionError(VideoEncryptionError::Case::fileTooSmall).localizedDescription());
    EXPECT_EQ(failure<VideoEncryptionError>(item("d", tampered, "3.1", checksum)),
              VideoEncryptionError(VideoEncryptionError::Case::checksumMismatch).localizedDescription());
    EXPECT_EQ(failure<VideoEncryptionError>(item("e", tampered, "3", "")),
              VideoEncryptionError(VideoEncryptionError::Case::checksumMismatch).localizedDescription())
        << "an empty checksum is used like any other";
    EXPECT_TRUE(failure<CacheError>(item("f", corruptVideo, "1", std::nullopt))
                    .startsWith("Preparation failed: Vistrel f is not a playable video: "));
    EXPECT_EQ(cacheEntries(), QStringList());
}

TEST_F(CacheManagerTest, AnIdentifierThatIsNoPlainFileNameIsRefused)
{
    const QString plain = libraryFile("plain.mp4", "h264.mp4", false);
    for (const char* id : {"", ".", "..", "../escape", "a/b", ".hidden", "name with space", "tab\t"}) {
        EXPECT_EQ(failure<CacheError>(item(QString::fromLatin1(id), plain, "2", std::nullopt)),
                  QStringLiteral("Preparation failed: Vistrel id \"%1\" cannot name a cache file").arg(id));
    }
    EXPECT_EQ(cacheEntries(), QStringList());
    EXPECT_EQ(QDir(path("home/.local/share/VistrelWallpaper"))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{".cache"})
        << "nothing was written beside the cache folder";
}

TEST_F(CacheManagerTest, APreparationThatFindsACopyInPlaceKeepsIt)
{
    const PlaylistItem value = scrambledItem();
    const QString destination = manager->cacheFileURL(value);
    writeFile("home/.local/share/VistrelWallpaper/.cache/" + QFileInfo(destination).fileName(), "the winner");

    awaitTask(manager->prepare(value, destination));

    EXPECT_EQ(logged("Cache file already exists, skipping move"), 1);
    EXPECT_EQ(contents(destination), "the winner");
    EXPECT_EQ(cacheEntries(), QStringList{QFileInfo(destination).fileName()});
}

TEST_F(CacheManagerTest, ConcurrentRequestsForOneItemShareOnePreparation)
{
    const PlaylistItem value = scrambledItem();
    QStringList urls;
    auto request = [&]() -> QCoro::Task<> {
        QCoro::Task<QString> task = manager->playableURL(value);
        urls << co_await task;
    };
    auto first = request();
    auto second = request();
    ASSERT_TRUE(processEventsUntil([&] { return urls.size() == 2; }));
    EXPECT_EQ(urls.first(), urls.last());
    EXPECT_EQ(logged("Decrypting Title vistrel-1 (version 3) to cache"), 1);
    EXPECT_EQ(cacheEntries().size(), 1);
}

TEST_F(CacheManagerTest, PreparationsRunOneAtATimeInRequestOrder)
{
    const QStringList ids{"first", "second", "third"};
    QList<PlaylistItem> values;
    for (const QString& id : ids) {
        values << scrambledItem(id);
    }
    QStringList done;
    auto request = [&](const PlaylistItem& value) -> QCoro::Task<> {
        const PlaylistItem copy = value;
        QCoro::Task<QString> task = manager->playableURL(copy);
        co_await task;
        done << copy.vistrelId;
    };
    std::vector<QCoro::Task<>> requests;
    for (const PlaylistItem& value : values) {
        requests.push_back(request(value));
    }
    ASSERT_TRUE(processEventsUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(done, ids);
    QStringList steps;
    {
        const std::lock_guard guard(linesLock);
        for (const QString& line : lines) {
            if (line.contains("[CacheManager]: Preparing") || line.contains("[CacheManager]: Decrypting")) {
                steps << line.section("[CacheManager]: ", 1);
            }
        }
    }
    QStringList expected;
    for (const QString& id : ids) {
        expected << "Preparing Title " + id + " from Library assets"
                 << "Decrypting Title " + id + " (version 3) to cache";
    }
    EXPECT_EQ(steps, expected) << "two preparations never interleave";
}

TEST_F(CacheManagerTest, AnUnusableCopyIsMadeAgain)
{
    const PlaylistItem value = scrambledItem();
    const QString destination = manager->cacheFileURL(value);
    const QString name = QFileInfo(destination).fileName();
    const QString libraryCopy = path("home/.local/share/VistrelWallpaper/.cache/" + name);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than the library file", contents(Fixtures::path("h264.mp4")).left(100000)},
        {"no video of the same length", QByteArray(contents(Fixtures::path("h264.mp4")).size(), 'x')},
    };
    for (const auto& c : cases) {
        writeFile("home/.local/share/VistrelWallpaper/.cache/" + name, c.bytes);
        lines.clear();
        EXPECT_EQ(awaitTask(manager->playableURL(value)), destination) << c.what;
        EXPECT_EQ(contents(libraryCopy), contents(Fixtures::path("h264.mp4"))) << c.what;
        EXPECT_EQ(logged("Cached file for Title vistrel-1 is unusable, preparing it again"), 1) << c.what;
    }
}

TEST_F(CacheManagerTest, EvictionKeepsWhatAQueueNamesAndWhatIsBeingMade)
{
    const PlaylistItem mirrored = scrambledItem("mirrored");
    const PlaylistItem perDisplay = scrambledItem("per-display");
    const PlaylistItem gone = scrambledItem("gone");
    PlaylistItem older = mirrored;
    older.checksum = "an earlier checksum";
    for (const PlaylistItem& value : {mirrored, perDisplay, gone}) {
        awaitTask(manager->playableURL(value));
    }
    const QString olderCopy = manager->cacheFileURL(older);
    writeFile("home/.local/share/VistrelWallpaper/.cache/" + QFileInfo(olderCopy).fileName(), "old");
    writeFile("home/.local/share/VistrelWallpaper/.cache/x.0123456789abcdef_temp_"
              "00000000-0000-0000-0000-000000000000.mov",
              "left by a crash");
    writeFile("home/.local/share/VistrelWallpaper/.cache/notes.txt", "not a copy");

    PlayerConfiguration configuration;
    configuration.mirrored.items = {mirrored};
    PlayerQueue queue;
    queue.items = {perDisplay};
    configuration.individual.insert(QUuid::createUuid(), queue);

    const PlaylistItem making = scrambledItem("making");
    QString made;
    auto request = [&]() -> QCoro::Task<> {
        QCoro::Task<QString> task = manager->playableURL(making);
        made = co_await task;
    };
    auto running = request();
    manager->evictUnusedCopies(configuration);
    ASSERT_TRUE(processEventsUntil([&] { return !made.isEmpty(); }));

    QStringList expected{QFileInfo(manager->cacheFileURL(mirrored)).fileName(),
                         QFileInfo(manager->cacheFileURL(perDisplay)).fileName(), QFileInfo(made).fileName(),
                         "notes.txt"};
    expected.sort();
    EXPECT_EQ(cacheEntries(), expected);
    EXPECT_EQ(contents(made), contents(Fixtures::path("h264.mp4")));
}

TEST_F(CacheManagerTest, AReplacedLibraryFileTakesThePlaceOfTheCopyOnlyWhenItsOwnCopyIsGood)
{
    const QByteArray h264 = contents(Fixtures::path("h264.mp4"));
    const QByteArray hevc = contents(Fixtures::path("hevc-main10.mov"));
    const struct {
        const char* what;
        bool scrambled;
        // The library file's new bytes, from its present ones.
        std::function<QByteArray(const QByteArray&)> replacement;
        QByteArray copy;
        bool kept;
    } cases[] = {
        {"legacy, good by good", false, [&](const QByteArray&) { return hevc; }, hevc, false},
        {"legacy, good by corrupt", false,
         [](const QByteArray&) { return contents(Fixtures::path("corrupt.mp4")); }, h264, true},
        {"legacy, good by truncated", false,
         [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }, h264, true},
        {"scrambled, good by the same file written again", true,
         [](const QByteArray& bytes) { return bytes; }, h264, false},
        {"scrambled, good by corrupt", true,
         [](const QByteArray& bytes) { return QByteArray(bytes.size() + 1, 'x'); }, h264, true},
        {"scrambled, good by truncated", true, [](const QByteArray& bytes) { return bytes.left(100000); },
         h264, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("replaced-%1").arg(index++);
        const QString library = libraryFile(id + ".mov", "h264.mp4", c.scrambled);
        const PlaylistItem value =
            item(id, library, c.scrambled ? "3" : "2",
                 c.scrambled ? std::optional(sha256(Fixtures::path("h264.mp4"))) : std::nullopt);
        const QString url = awaitTask(manager->playableURL(value));
        ASSERT_EQ(contents(url), h264) << c.what;

        // Replaced as the library replaces a file: a new file renamed over the old one.
        const QByteArray bytes = c.replacement(contents(library));
        writeFile("library/" + id + ".new", bytes);
        ASSERT_TRUE(::rename(QFile::encodeName(path("library/" + id + ".new")).constData(),
                             QFile::encodeName(library).constData()) == 0);
        lines.clear();

        EXPECT_EQ(awaitTask(manager->playableURL(value)), url) << c.what;
        EXPECT_EQ(contents(url), c.copy) << c.what;
        const std::lock_guard guard(linesLock);
        EXPECT_EQ(lines
                      .filter("[CacheManager]: Keeping the cached copy of Title " + id +
                              ": its changed library file cannot be prepared: ")
                      .size(),
                  c.kept ? 1 : 0)
            << c.what;
    }
    QStringList copies;
    for (const QString& name : cacheEntries()) {
        EXPECT_FALSE(name.contains("_temp_")) << "no temporary file stays behind: " << name.toStdString();
        copies << name;
    }
    EXPECT_EQ(copies.size(), index);
}

TEST_F(CacheManagerTest, ACacheFolderThatTakesNoCopyLeavesUnscrambledItemsToTheirLibraryFiles)
{
    const QString plain = libraryFile("plain.mp4", "h264.mp4", false);
    const QString scrambled = libraryFile("scrambled.mov", "h264.mp4", true);
    const struct {
        int errorNumber;
        const char* why;
    } cases[] = {
        {ENOSPC, "no space left in the cache folder"},
        {EDQUOT, "no space left in the cache folder"},
        {EROFS, "the cache folder is read-only"},
    };
    for (const auto& c : cases) {
        const std::string what = std::strerror(c.errorNumber);
        // Writes part of the copy, then fails as the disk does.
        manager = std::make_unique<CacheManager>(
            bundle(), [&](const PlaylistItem&, const QString&, const QString& temporary) {
                QFile file(temporary);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(4096, 'x'));
                throw FileError(FileError::Operation::write, temporary, c.errorNumber);
            });
        lines.clear();

        EXPECT_EQ(awaitTask(manager->playableURL(item("plain", plain, "2", std::nullopt))), plain) << what;
        EXPECT_TRUE(
            failure<CacheError>(item("scrambled", scrambled, "3", sha256(Fixtures::path("h264.mp4"))))
                .startsWith(QStringLiteral("Preparation failed: Vistrel scrambled cannot be unscrambled: "
                                           "%1 (Could not write ")
                                .arg(c.why)))
            << what;
        EXPECT_EQ(cacheEntries(), QStringList()) << what << ": no temporary file stays behind";
        const std::lock_guard guard(linesLock);
        const QStringList logged = lines.filter(
            QStringLiteral("[CacheManager]: Playing Title plain from its library file: %1 (Could not write ")
                .arg(c.why));
        EXPECT_EQ(logged.size(), 1) << what;
        EXPECT_TRUE(!logged.isEmpty() && logged.first().endsWith(QString::fromStdString(": " + what + ")")))
            << what;
    }
}

// On a read-only data folder an unscrambled item plays from its library file, and a scrambled one (the
// bundled default among them) from its copy in the session's runtime folder; only when that cannot take
// it either does the item fail, saying both.
TEST_F(CacheManagerTest, AReadOnlyFolderLeavesUnscrambledItemsToTheirLibraryFiles)
{
    const QString plain = libraryFile("plain.mp4", "h264.mp4", false);
    const QString scrambled = libraryFile("scrambled.mov", "h264.mp4", true);
    const QString support = path("home/.local/share/VistrelWallpaper");
    const QString memory = path("runtime/VistrelWallpaper/cache");
    const struct {
        const char* what;
        // The folder made read-only: the cache folder itself, or the one it is to be made in.
        QString folder;
        bool cacheFolderMissing;
        bool runtimeFolderTakesFiles; // else a file stands where the runtime folder's cache belongs
    } cases[] = {
        {"a read-only cache folder", cacheFolder(), false, true},
        {"a read-only data folder without a cache folder", support, true, true},
        {"a read-only cache folder and no runtime folder to take the copy", cacheFolder(), false, false},
    };
    for (const auto& c : cases) {
        manager.reset();
        if (c.cacheFolderMissing) {
            QDir(cacheFolder()).removeRecursively();
        }
        QDir(path("runtime/VistrelWallpaper")).removeRecursively();
        if (!c.runtimeFolderTakesFiles) {
            writeFile("runtime/VistrelWallpaper", "a file");
        }
        QDir().mkpath(c.folder);
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), 0555), 0);
        lines.clear();
        {
            const FileModesEnforced enforced;
            ASSERT_FALSE(takesFiles(c.folder)) << c.what << ": the folder still takes files";

            manager = std::make_unique<CacheManager>(bundle());
            EXPECT_EQ(manager->unavailableReason().has_value(), c.cacheFolderMissing) << c.what;
            EXPECT_EQ(awaitTask(manager->playableURL(item("plain", plain, "2", std::nullopt))), plain)
                << c.what;
            const PlaylistItem unscrambled =
                item("scrambled", scrambled, "3", sha256(Fixtures::path("h264.mp4")));
            if (c.runtimeFolderTakesFiles) {
                const QString copy = awaitTask(manager->playableURL(unscrambled));
                EXPECT_EQ(QFileInfo(copy).path(), memory) << c.what;
                EXPECT_EQ(contents(copy), contents(Fixtures::path("h264.mp4"))) << c.what;
                EXPECT_EQ(awaitTask(manager->playableURL(unscrambled)), copy) << c.what << ": made once";
            } else {
                const QString why = failure<CacheError>(unscrambled);
                EXPECT_TRUE(why.startsWith("Preparation failed: Vistrel scrambled cannot be unscrambled: the "
                                           "cache folder is read-only ("))
                    << c.what << ": " << why.toStdString();
                EXPECT_TRUE(why.contains(memory)) << c.what << ": " << why.toStdString();
            }
            manager.reset();
        }
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), 0700), 0);
        const std::lock_guard guard(linesLock);
        EXPECT_EQ(
            lines
                .filter("[CacheManager]: Playing Title plain from its library file: the cache folder is "
                        "read-only (")
                .size(),
            1)
            << c.what;
        EXPECT_EQ(
            lines.filter("[CacheManager]: The cache folder cannot be made: the cache folder is read-only (")
                .size(),
            c.cacheFolderMissing ? 1 : 0)
            << c.what;
        EXPECT_EQ(lines
                      .filter("[CacheManager]: Playing Title scrambled from a copy in memory at " + memory +
                              "/scrambled.")
                      .size(),
                  c.runtimeFolderTakesFiles ? 2 : 0)
            << c.what << ": once for each request";
        EXPECT_FALSE(QFileInfo::exists(cacheFolder()) && !cacheEntries().isEmpty()) << c.what;
    }
}
