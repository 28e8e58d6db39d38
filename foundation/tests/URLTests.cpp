#include "AppSupportError.h"
#include "FileError.h"
#include "Fixtures.h"
#include "TemporaryFolderTest.h"
#include "URL.h"
#include "UniqueName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class URLTest : public TemporaryFolderTest {
protected:
    // A bundle whose information dictionary holds `entries` (plist XML inside <dict>).
    Bundle bundle(const QByteArray& entries)
    {
        writeFile(QStringLiteral("Probe.app/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                      "</dict></plist>");
        return Bundle(path(QStringLiteral("Probe.app")));
    }
    Bundle named() { return bundle("<key>CFBundleName</key><string>Probe</string>"); }

    QString dataHome() const { return path(QStringLiteral("home/.local/share")); }
    QString read(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QStringLiteral("<missing>");
    }
    // Every entry of a folder, hidden ones too, sorted.
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

mode_t permissions(const QString& folder)
{
    struct stat status {};
    ::stat(QFile::encodeName(folder).constData(), &status);
    return status.st_mode & 07777;
}

template <typename Exception, typename Body> QString descriptionOfThrown(Body body)
{
    try {
        body();
    } catch (const Exception& error) {
        return error.localizedDescription();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace

TEST_F(URLTest, ProgramFoldersAreNamedAfterTheBundleAndCreatedPrivate)
{
    const Bundle probe = named();
    const QString program = dataHome() + QStringLiteral("/Probe");

    EXPECT_EQ(URL::applicationSupportURL(probe, text("deep/er")), program + QStringLiteral("/deep/er"));
    EXPECT_FALSE(QFileInfo::exists(program)) << "the URL alone creates nothing below the user's folder";

    EXPECT_EQ(URL::applicationSupportDirectory(probe), program);
    EXPECT_TRUE(QFileInfo(program).isDir());
    EXPECT_EQ(permissions(program), mode_t(0700));

    EXPECT_EQ(URL::applicationSupportDirectory(probe, text(".cache")), program + QStringLiteral("/.cache"));
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/.cache")).isDir());
    EXPECT_EQ(permissions(program + QStringLiteral("/.cache")), mode_t(0700));

    EXPECT_EQ(URL::applicationSupportFolder(probe, text("Snapshots")),
              program + QStringLiteral("/Snapshots"));
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/Snapshots")).isDir());
}

TEST_F(URLTest, TheUserFolderFollowsXdgDataHomeAndIsCreatedWhenMissing)
{
    const QString elsewhere = path(QStringLiteral("elsewhere/data"));
    environment_.set("XDG_DATA_HOME", QFile::encodeName(elsewhere));
    EXPECT_EQ(URL::userApplicationSupportDirectory(), elsewhere);
    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
    EXPECT_EQ(URL::applicationSupportDirectory(named(), text(".cache")),
              elsewhere + QStringLiteral("/Probe/.cache"));
}

TEST_F(URLTest, TheMainBundleFormsUseTheRunningProgramsBundle)
{
    // The test program is a plain executable, whose folder has no information dictionary.
    EXPECT_EQ(descriptionOfThrown<AppSupportError>([] { URL::applicationSupportFolder(text("Snapshots")); }),
              text("Directory not found: Missing Bundle identifier or support directory"));
}

TEST_F(URLTest, AMissingBundleNameIsReportedWithTheLibrarysText)
{
    const struct {
        const char* name;
        QByteArray entries;
    } cases[] = {
        {"no CFBundleName", "<key>CFBundleIdentifier</key><string>com.norvane.Probe</string>"},
        {"a number", "<key>CFBundleName</key><integer>3</integer>"},
        {"empty text", "<key>CFBundleName</key><string></string>"},
        {"a parent reference", "<key>CFBundleName</key><string>..</string>"},
        {"a nested path", "<key>CFBundleName</key><string>a/b</string>"},
        {"an empty dictionary", ""},
    };
    for (const auto& c : cases) {
        const Bundle probe = bundle(c.entries);
        EXPECT_EQ(descriptionOfThrown<AppSupportError>(
                      [&] { URL::applicationSupportFolder(probe, text("Snapshots")); }),
                  text("Directory not found: Missing Bundle identifier or support directory"))
            << c.name;
        EXPECT_EQ(descriptionOfThrown<AppSupportError>([&] { URL::applicationSupportURL(probe); }),
                  text("Directory not found: Missing Bundle identifier or support directory"))
            << c.name;
        EXPECT_EQ(descriptionOfThrown<AppSupportError>([&] { URL::applicationSupportDirectory(probe); }),
                  text("Unable to create Application Support directory: Directory not found: Missing Bundle "
                       "identifier or support directory"))
            << c.name;
    }
    try {
        URL::applicationSupportDirectory(bundle(""));
    } catch (const AppSupportError& error) {
        EXPECT_EQ(error.kind(), AppSupportError::Kind::unableToCreateAppSupportDir);
    }
    EXPECT_TRUE(entries(dataHome()).isEmpty()) << "nothing is created";
}

TEST_F(URLTest, AFileWhereAFolderMustBeIsAnError)
{
    const Bundle probe = named();
    const QString program = writeFile(QStringLiteral("home/.local/share/Probe"), "not a folder");
    const QString notADirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));

    const QString wrapped =
        descriptionOfThrown<AppSupportError>([&] { URL::applicationSupportDirectory(probe); });
    EXPECT_TRUE(wrapped.startsWith(text("Unable to create Application Support directory: ")))
        << wrapped.toStdString();
    EXPECT_TRUE(wrapped.endsWith(notADirectory)) << wrapped.toStdString();
    EXPECT_TRUE(descriptionOfThrown<AppSupportError>([&] {
                    URL::applicationSupportFolder(probe, text("Snapshots"));
                }).endsWith(notADirectory));
    EXPECT_TRUE(descriptionOfThrown<AppSupportError>([&] {
                    URL::applicationSupportDirectory(probe, text(".cache"));
                }).endsWith(notADirectory));

    const QString file = writeFile(QStringLiteral("plain"), "keep me");
    try {
        URL::createDirectoryIfNeeded(file);
        ADD_FAILURE() << "a file passed for a folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOTDIR);
    }
    EXPECT_EQ(read(file), text("keep me"));
    EXPECT_EQ(read(program), text("not a folder"));
}

TEST_F(URLTest, CreateDirectoryIfNeededMakesParentsAndLeavesFoldersAlone)
{
    const QString folder = path(QStringLiteral("a/b/c"));
    URL::createDirectoryIfNeeded(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    writeFile(QStringLiteral("a/b/c/inside"), "x");
    URL::createDirectoryIfNeeded(folder);
    EXPECT_EQ(entries(folder), QStringList{text("inside")});
}

TEST_F(URLTest, EmptyingSnapshotsLeavesTheOtherFolders)
{
    const Bundle probe = named();
    const QString cache = URL::applicationSupportDirectory(probe, text(".cache"));
    writeFile(QStringLiteral("home/.local/share/Probe/.cache/video.mov"), "cached");
    const QString snapshots = URL::applicationSupportFolder(probe, text("Snapshots"));
    writeFile(QStringLiteral("home/.local/share/Probe/Snapshots/one.heic"), "1");
    writeFile(QStringLiteral("home/.local/share/Probe/Snapshots/.hidden"), "h");
    writeFile(QStringLiteral("home/.local/share/Probe/Snapshots/nested/two.heic"), "2");
    QFile::link(cache, snapshots + QStringLiteral("/link-to-cache"));

    URL::removeDirectoryContents(snapshots);
    EXPECT_TRUE(QFileInfo(snapshots).isDir());
    EXPECT_TRUE(entries(snapshots).isEmpty()) << entries(snapshots).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(read(cache + QStringLiteral("/video.mov")), text("cached"))
        << "a link is removed, not followed";
    EXPECT_EQ(entries(dataHome() + QStringLiteral("/Probe")),
              (QStringList{text(".cache"), text("Snapshots")}));

    URL::removeDirectoryContents(snapshots);
    try {
        URL::removeDirectoryContents(path(QStringLiteral("missing")));
        ADD_FAILURE() << "a missing folder was emptied";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
}

TEST_F(URLTest, RemoveItemIfExists)
{
    URL::removeItemIfExists(path(QStringLiteral("missing")));
    writeFile(QStringLiteral("folder/inside/file"), "x");
    const QString file = writeFile(QStringLiteral("file"), "y");
    URL::removeItemIfExists(path(QStringLiteral("folder")));
    URL::removeItemIfExists(file);
    EXPECT_FALSE(URL::fileExists(path(QStringLiteral("folder"))));
    EXPECT_FALSE(URL::fileExists(file));
}

TEST_F(URLTest, CopyItemReplacingPutsTheSourceInPlace)
{
    const QString source = writeFile(QStringLiteral("in/source.txt"), "new");
    const QString folderSource = makeFolder(QStringLiteral("in/tree"));
    writeFile(QStringLiteral("in/tree/a.txt"), "a");
    writeFile(QStringLiteral("in/tree/sub/.b"), "b");

    const struct {
        const char* name;
        QString source;
        std::function<void()> prepare;
    } cases[] = {
        {"file to nowhere", source, [] {}},
        {"file over file", source, [this] { writeFile(QStringLiteral("out/item"), "old"); }},
        {"file over folder", source, [this] { writeFile(QStringLiteral("out/item/old.txt"), "old"); }},
        {"folder to nowhere", folderSource, [] {}},
        {"folder over folder", folderSource,
         [this] { writeFile(QStringLiteral("out/item/old.txt"), "old"); }},
        {"folder over file", folderSource, [this] { writeFile(QStringLiteral("out/item"), "old"); }},
    };
    for (const auto& c : cases) {
        QDir(path(QStringLiteral("out"))).removeRecursively();
        makeFolder(QStringLiteral("out"));
        c.prepare();
        const QString destination = path(QStringLiteral("out/item"));
        URL::copyItemReplacing(destination, c.source);
        if (c.source == source) {
            EXPECT_EQ(read(destination), text("new")) << c.name;
        } else {
            EXPECT_EQ(entries(destination), (QStringList{text("a.txt"), text("sub")})) << c.name;
            EXPECT_EQ(read(destination + QStringLiteral("/sub/.b")), text("b")) << c.name;
        }
        EXPECT_EQ(entries(path(QStringLiteral("out"))), QStringList{text("item")})
            << c.name << ": nothing left beside";
    }
    EXPECT_EQ(read(source), text("new"));
    EXPECT_EQ(entries(folderSource), (QStringList{text("a.txt"), text("sub")}));
}

TEST_F(URLTest, CopyItemReplacingOntoItselfDoesNothing)
{
    const QString file = writeFile(QStringLiteral("same.txt"), "kept");
    URL::copyItemReplacing(file, file);
    URL::copyItemReplacing(file, path(QStringLiteral("./same.txt")));
    EXPECT_EQ(read(file), text("kept"));
    EXPECT_EQ(entries(path()), (QStringList{text("cloud"), text("home"), text("runtime"), text("same.txt"),
                                            text("system"), text("tmp")}));
}

TEST_F(URLTest, AFailedCopyKeepsTheDestination)
{
    // A folder holding a pipe cannot be copied: the copy fails half-way through the tree.
    makeFolder(QStringLiteral("in/tree"));
    writeFile(QStringLiteral("in/tree/a.txt"), "a");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("in/tree/z-pipe"))).constData(), 0600), 0);
    writeFile(QStringLiteral("out/item/old.txt"), "old");
    writeFile(QStringLiteral("out/file"), "old file");

    const struct {
        const char* name;
        QString destination;
        QString source;
    } cases[] = {
        {"a tree that fails over a folder", path(QStringLiteral("out/item")),
         path(QStringLiteral("in/tree"))},
        {"a tree that fails over a file", path(QStringLiteral("out/file")), path(QStringLiteral("in/tree"))},
        {"a missing source", path(QStringLiteral("out/file")), path(QStringLiteral("in/missing"))},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(URL::copyItemReplacing(c.destination, c.source), FileError) << c.name;
        EXPECT_EQ(read(path(QStringLiteral("out/item/old.txt"))), text("old")) << c.name;
        EXPECT_EQ(read(path(QStringLiteral("out/file"))), text("old file")) << c.name;
        EXPECT_EQ(entries(path(QStringLiteral("out"))), (QStringList{text("file"), text("item")})) << c.name;
    }
    EXPECT_EQ(entries(path(QStringLiteral("in/tree"))), (QStringList{text("a.txt"), text("z-pipe")}));
}

TEST_F(URLTest, TemporaryLocationsAreInTmpdirAndUnique)
{
    const QString tmp = path(QStringLiteral("tmp"));
    EXPECT_EQ(URL::temporaryDirectoryURL(), tmp);
    EXPECT_EQ(URL::temporaryDirectoryURL(text("Seeds")), tmp + QStringLiteral("/Seeds"));

    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = URL::uniqueTemporaryURL();
    const QString second = URL::uniqueTemporaryURL();
    const QString inFolder = URL::uniqueTemporaryURL(text("Seeds"));
    EXPECT_NE(first, second);
    for (const auto& [location, folder] : {std::pair{first, tmp}, std::pair{second, tmp},
                                           std::pair{inFolder, tmp + QStringLiteral("/Seeds")}}) {
        const QFileInfo info(location);
        EXPECT_EQ(info.path(), folder);
        EXPECT_TRUE(uuid.match(info.fileName()).hasMatch()) << location.toStdString();
        EXPECT_FALSE(URL::fileExists(location));
    }
    EXPECT_TRUE(entries(tmp).isEmpty());
}

TEST(URL, FileNameWithoutExtension)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/a/b/movie.mov", "movie"}, {"/a/archive.tar.gz", "archive.tar"}, {"/a/.cache", ".cache"},
        {"/a/plain", "plain"},       {"/a/folder.app/", "folder"},         {"relative.txt", "relative"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URL::fileNameWithoutExtension(text(c.path)), text(c.name)) << c.path;
    }
}

TEST_F(URLTest, ImagesAndVideosAreRecognisedByTheirMediaType)
{
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {Fixtures::path(QStringLiteral("still.png")), true},
        {Fixtures::path(QStringLiteral("h264.mp4")), true},
        {Fixtures::path(QStringLiteral("hevc-main10.mov")), true},
        {writeFile(QStringLiteral("notes.txt"), "plain words"), false},
        {writeFile(QStringLiteral("data.json"), "{}"), false},
        {path(QStringLiteral("missing.png")), false},
        {makeFolder(QStringLiteral("folder.mov")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URL::isImageOrVideo(c.path), c.expected) << c.path.toStdString();
    }
}

TEST(URL, NetworkURLs)
{
    const struct {
        const char* url;
        bool network;
    } cases[] = {
        {"https://example.com/a", true},
        {"http://example.com", true},
        {"ftp://example.com/file", true},
        {"file:///tmp/a.mov", false},
        {"/tmp/a.mov", false},
        {"example.com/page", false},
        {"vistrel://library", false},
        // QUrl reports every scheme in lower case, so an upper-case HTTP is http.
        {"HTTP://example.com", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URL::isNetworkURL(QUrl(text(c.url))), c.network) << c.url;
    }
}

TEST(UniqueName, NumbersTheFirstFreeName)
{
    const struct {
        const char* name;
        QStringList existing;
        const char* separator;
        const char* unique;
    } cases[] = {
        {"Item", {text("Item"), text("Item 1")}, " ", "Item 2"},
        {"Item", {}, " ", "Item"},
        {"Item", {text("item")}, " ", "Item"},
        {"Item", {text("Item"), text("Item-2")}, "-", "Item-1"},
        {"Item", {text("Item"), text("Item-1"), text("Item-2")}, "-", "Item-3"},
        {"", {text("")}, "", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uniqueName(text(c.name), c.existing, text(c.separator)), text(c.unique)) << c.name;
    }
}
