/*
 * Runs the wallpaper diagnostics collector against a made-up system tree inside the test's
 * temporary folder and checks the zip it returns. The fixture fills an environment with that tree,
 * a preferences suite and a scripted process list; a test writes files or changes the environment,
 * then calls collect(), which blocks until the attachment or nothing comes back. Failures leave no
 * attachment, so their reason is read from the log lines that the fixture's sink gathers. Archives
 * are opened with the real unzip rather than with the collector's own code. Other tests call the
 * collector's static functions directly or start the application as a child process.
 */
#include "AerialStorePaths.h"
#include "AppLogger.h"
#include "FileError.h"
#include "FileSizeLimit.h"
#include "ManifestFixtures.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "ScriptedRunningApplicationSource.h"
#include "SharedSettings.h"
#include "TaskWaiter.h"
#include "TemporaryFolderTest.h"
#include "WallpaperDiagnosticsCollector.h"
#include "WallpaperDiagnosticsCommand.h"
#include "WallpaperManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ManifestFixtures;

namespace {

// The date is fixed so that two calls with the same ID give equal entries; with the current time,
// comparing an archived store with a freshly built one would fail.
QVariantMap aerialEntry(const QString& assetID)
{
    return WallpaperManager().aerialEntry(assetID, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
}

// An index with one selection for all spaces and displays. It is binary so that the archive's XML
// copy differs from it in bytes and the conversion can be seen.
QByteArray binaryStore(const QString& assetID)
{
    return PropertyList::toData(QVariantMap{{"AllSpacesAndDisplays", aerialEntry(assetID)}},
                                PropertyList::Format::binary);
}

// What unzip prints for the archive with these arguments.
QByteArray unzip(const QByteArray& zip, const QString& folder, const QStringList& arguments)
{
    // unzip reads from a file, so the bytes are written out first, and the word ZIP in the
    // arguments is replaced by that file's path. The replacement works on substrings: a member
    // name holding ZIP in capitals would be changed too.
    const QString file = folder + "/unzip-input.zip";
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(zip);
    out.close();
    QProcess process;
    process.start("/usr/bin/unzip", QStringList(arguments).replaceInStrings("ZIP", file));
    EXPECT_TRUE(process.waitForFinished());
    // Every call uses the same file name, so the file goes before the next call. Callers pass the
    // test's root folder, not its tmp folder, which keeps this file out of the leftover checks.
    QFile::remove(file);
    return process.readAllStandardOutput();
}

// The names inside a zip, sorted.
QStringList zipEntries(const QByteArray& zip, const QString& folder)
{
    // -Z1 prints bare names, one per line. Folders end in a slash, and the last newline would give
    // an empty entry without SkipEmptyParts.
    QStringList entries =
        QString::fromUtf8(unzip(zip, folder, {"-Z1", "ZIP"})).split('\n', Qt::SkipEmptyParts);
    // Sorted by code unit, so capitals come before small letters: Index.plist stands before
    // entries.json in expected lists.
    entries.sort();
    return entries;
}

// -p sends only the member's bytes to standard output, so binary members can be compared as they
// are. A name that is not in the archive gives an empty result, since unzip complains on standard
// error.
QByteArray zipMember(const QByteArray& zip, const QString& folder, const QString& member)
{
    return unzip(zip, folder, {"-p", "ZIP", member});
}

// Runs `body` with writes limited to files of `bytes`, as on a disk that is full beyond them.
void withFileSizeLimit(rlim_t bytes, const std::function<void()>& body)
{
    // The limit is tied to this scope. Callers put only the code under test in the body and make
    // their assertions after it, so that the test's own output is not written under the limit.
    const FileSizeLimit limit(bytes);
    body();
}

// The fixture owns what the environment refers to. A test may change the environment or the
// scripted processes at any time before it calls collect(), which reads them then.
class WallpaperDiagnosticsCollectorTest : public TemporaryFolderTest {
protected:
    WallpaperDiagnosticsCollectorTest()
    {
        // A test that stores no settings still expects definite values, such as
        // enableAerialCreation being true, so the defaults have to be in place before anything is
        // collected.
        SharedSettings::registerDefaults(suite_);
        environment_.systemRoot = path("system");
        // A plain pointer to a member: suite_ is declared before environment_ and therefore
        // destroyed after it.
        environment_.suite = &suite_;
        environment_.processes = processes_;
        // The sink captures this fixture and lives in the global logger, so the destructor has to
        // take it out again.
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            // Errors are kept whatever they say, other lines only when they name the diagnostics.
            // The match is case-sensitive, hence both spellings. Without the filter, unrelated
            // lines would upset the tests that expect exactly one warning.
            if (entry.type == AppLogger::LogType::error || entry.line.contains("wallpaper diagnostics") ||
                entry.line.contains("Wallpaper diagnostics")) {
                warnings_.append(entry.line);
            }
        });
    }
    // Runs before the members are destroyed, so no later log line can reach a warnings_ that is
    // gone.
    ~WallpaperDiagnosticsCollectorTest() override { AppLogger::setSink({}); }

    // Built anew from the environment on each call, so the tests and the collector derive their
    // paths from the same root.
    AerialStorePaths paths() const { return AerialStorePaths(environment_.systemRoot); }
    QString usersRoot() const
    {
        return paths().usersHome + "/Library/Application Support/com.apple.wallpaper";
    }
    // Cleaned of doubled or trailing slashes, because the report's rootPath is compared with it as
    // text.
    QString homeRoot() const { return QDir::cleanPath(paths().modernWallpaperRootPath); }

    // Waits for the asynchronous collection to end. An empty optional means failure, and the
    // reason is then in warnings_.
    std::optional<FeedbackUploadAttachment> collect()
    {
        return TaskWaiter::wait(WallpaperDiagnosticsCollector::makeFeedbackAttachment(environment_));
    }
    // A missing or unreadable document gives an empty object, so the checks on its fields fail
    // rather than crash.
    const QJsonObject document(const FeedbackUploadAttachment& attachment)
    {
        return QJsonDocument::fromJson(
                   zipMember(attachment.data, path(), "wallpaper-diagnostics/wallpaper-diagnostics.json"))
            .object();
    }
    // An archiver stand-in: a shell script run with the archiver's arguments.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString file = writeFile("bin/" + name, "#!/bin/sh\n" + body + "\n");
        // The collector starts this file as a program, which needs the execute bit; writing text
        // into a file does not set it.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }
    // Hidden entries count as leftovers too. A tmp folder that does not exist also lists as empty.
    QStringList leftInTemporaryFolder() const
    {
        return QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    Preferences suite_{SharedSettings::suiteName()};
    // The constructor hands this same object to the environment, so applications set here later
    // are what the collector sees.
    std::shared_ptr<ScriptedRunningApplicationSource> processes_ =
        std::make_shared<ScriptedRunningApplicationSource>();
    WallpaperDiagnosticsCollector::Environment environment_;
    // Filled by the log sink. Tests that collect more than once clear it between runs, since they
    // count its lines.
    QStringList warnings_;
};

} // namespace

// The home root gets a manifest and an index, the users root only an index, so one archive shows a
// complete root beside an incomplete one.
TEST_F(WallpaperDiagnosticsCollectorTest, TheArchiveHoldsTheDocumentAndEveryRootsCopies)
{
    writeFile(
        "system/home/Library/Application Support/com.apple.wallpaper/aerials/manifest/entries.json",
        catalog(systemAsset("sys-1") + "," + productAsset("v1"), systemCategory + "," + productCategory));
    writeFile("system/home/Library/Application Support/com.apple.wallpaper/Store/Index.plist",
              binaryStore("v1"));
    // This path lies in the users root, which the report labels users-username.
    const QString storePath = paths().wallpaperStorePath;
    // QFile::copy does not create folders, so the target's parent must exist first.
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    QFile::copy(path("system/home/Library/Application Support/com.apple.wallpaper/Store/Index.plist"),
                storePath);
    // Only the first process mentions wallpaper in its name or identifier; the editor must be left
    // out of the report.
    processes_->setApplications(
        {ScriptedRunningApplicationSource::application(41, 1, "com.norvane.Vistrel.Wallpaper",
                                                       "VistrelWallpaper"),
         ScriptedRunningApplicationSource::application(42, 1, "org.example.editor", "Editor")});

    const auto attachment = collect();
    ASSERT_TRUE(attachment) << warnings_.join('\n').toStdString();
    EXPECT_EQ(attachment->filename, "wallpaper-diagnostics.zip");
    EXPECT_EQ(attachment->contentType, "application/zip");
    // The whole list is compared, so an extra file fails as well as a missing one. The users root
    // has no entries.json here because it was given no manifest.
    EXPECT_EQ(zipEntries(attachment->data, path()),
              (QStringList{"wallpaper-diagnostics/", "wallpaper-diagnostics/parsed/",
                           "wallpaper-diagnostics/parsed/home-directory/",
                           "wallpaper-diagnostics/parsed/home-directory/Index.xml.plist",
                           "wallpaper-diagnostics/parsed/users-username/",
                           "wallpaper-diagnostics/parsed/users-username/Index.xml.plist",
                           "wallpaper-diagnostics/raw/", "wallpaper-diagnostics/raw/home-directory/",
                           "wallpaper-diagnostics/raw/home-directory/Index.plist",
                           "wallpaper-diagnostics/raw/home-directory/entries.json",
                           "wallpaper-diagnostics/raw/users-username/",
                           "wallpaper-diagnostics/raw/users-username/Index.plist",
                           "wallpaper-diagnostics/wallpaper-diagnostics.json"}));
    // The raw copy must match byte for byte, which can be checked only because binaryStore gives
    // the same bytes on every call.
    EXPECT_EQ(zipMember(attachment->data, path(), "wallpaper-diagnostics/raw/users-username/Index.plist"),
              binaryStore("v1"));
    const QByteArray xml =
        zipMember(attachment->data, path(), "wallpaper-diagnostics/parsed/users-username/Index.xml.plist");
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(40).toStdString();
    // The XML copy is compared by decoded content, as the two formats never share their bytes.
    EXPECT_EQ(PropertyList::fromData(xml), PropertyList::fromData(binaryStore("v1")));

    // Slash escaping and key order are visible only in the text; both are lost once it is parsed
    // into a QJsonObject.
    const QByteArray text =
        zipMember(attachment->data, path(), "wallpaper-diagnostics/wallpaper-diagnostics.json");
    EXPECT_FALSE(text.contains("\\/"));
    EXPECT_TRUE(text.contains("/Library/Application Support/com.apple.wallpaper"));
    EXPECT_LT(text.indexOf("\"isRealHomeRoot\""), text.indexOf("\"label\""));
    const QJsonObject json = document(*attachment);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical.
    EXPECT_EQ(json.keys(), (QStringList{"app", "createdAt", "runningWallpaperProcesses", "screens",
                                        "settings", "system", "wallpaperRoots"}));
    EXPECT_EQ(json["app"].toObject().keys(), (QStringList{"build", "bundleIdentifier", "shortVersion"}));
    const QJsonObject system = json["system"].toObject();
    EXPECT_EQ(system["operatingSystemVersion"].toString(), "26.0.0");
    EXPECT_TRUE(system["isTahoeOrNewer"].toBool());
    EXPECT_EQ(system["userName"].toString(), AerialStorePaths::loginName());
    EXPECT_EQ(system["usersUsernameHome"].toString(), paths().usersHome);
    EXPECT_FALSE(system["homeDirectoryMatchesNSUserNamePath"].toBool());
    // This test stores no settings: these are the values reported for an untouched suite, with
    // both queue counts at 0.
    EXPECT_EQ(json["settings"].toObject(), (QJsonObject{{"enableAerialCreation", true},
                                                        {"forceLegacyAerials", false},
                                                        {"daemonConnected", false},
                                                        {"playbackState", "stopped"},
                                                        {"displayMode", "mirrored"},
                                                        {"individualQueueCount", 0},
                                                        {"mirroredQueueCount", 0}}));
    const QJsonArray processes = json["runningWallpaperProcesses"].toArray();
    ASSERT_EQ(processes.size(), 1);
    EXPECT_EQ(processes[0].toObject(), (QJsonObject{{"name", "VistrelWallpaper"},
                                                    {"bundleIdentifier", "com.norvane.Vistrel.Wallpaper"},
                                                    {"processIdentifier", 41},
                                                    {"bundleURL", "/Applications/VistrelWallpaper.app"}}));

    // The order is fixed, home root first and users root second. Other tests rely on this when
    // they read element 0.
    const QJsonArray roots = json["wallpaperRoots"].toArray();
    ASSERT_EQ(roots.size(), 2);
    const QJsonObject home = roots[0].toObject();
    EXPECT_EQ(home.keys(), (QStringList{"consistency", "copies", "files", "index", "isRealHomeRoot", "label",
                                        "manifest", "rootPath"}));
    EXPECT_EQ(home["label"].toString(), "home-directory");
    EXPECT_EQ(home["rootPath"].toString(), homeRoot());
    EXPECT_EQ(home["consistency"]["status"].toString(), "success");
    // The manifest also lists sys-1, but only what the index selects counts, which is v1.
    EXPECT_EQ(home["consistency"]["selectedVistrelAssetIDs"].toArray(), QJsonArray{"v1"});
    const QJsonObject users = roots[1].toObject();
    EXPECT_EQ(users["label"].toString(), "users-username");
    EXPECT_FALSE(users["files"]["entries"]["exists"].toBool());
    EXPECT_TRUE(users["files"]["index"]["exists"].toBool());
    EXPECT_EQ(users["copies"].toObject(), (QJsonObject{{"entries", "missing"}, {"index", "copied"}}));
    // A root without a manifest is reported as failed in its own section, and the archive is still
    // made.
    EXPECT_EQ(users["manifest"]["decodeStatus"].toString(), "failed");
    EXPECT_EQ(users["index"]["decodeStatus"].toString(), "success");
    // The working folder must be gone after a successful run too.
    EXPECT_EQ(leftInTemporaryFolder(), QStringList());
}

// Each row puts one combination of manifest and index into the home root, while the users root
// stays empty throughout.
TEST_F(WallpaperDiagnosticsCollectorTest, SystemRootsInEveryState)
{
    const QString manifest = homeRoot() + "/aerials/manifest/entries.json";
    const QString store = homeRoot() + "/Store/Index.plist";
    const QByteArray sound = catalog(productAsset("v1"), productCategory);
    // Copies: what became of entries.json and Index.plist; sections: the manifest's, the index's and the
    // consistency report's status. A root whose index does not parse gives no archive at all.
    const struct {
        const char* name;
        QByteArray manifest; // empty: no file
        QByteArray store;
        // Places the index outside the tree and puts a symbolic link to it where the collector
        // looks.
        bool linkedStore;
        // Separated by a bar, because an outcome such as "skipped: not a regular file" has spaces
        // of its own.
        const char* copies;
        // An empty text marks the row that must give no archive. Consistency fails when either
        // file could not be read, yet it is a success for a selection that the manifest lacks: the
        // status tells that the two were compared, not that they agree.
        const char* sections;
    } cases[] = {
        {"good store", sound, binaryStore("v1"), false, "copied|copied", "success success success"},
        {"neither file", "", "", false, "missing|missing", "failed failed failed"},
        {"missing manifest", "", binaryStore("v1"), false, "missing|copied", "failed success failed"},
        {"inconsistent entries", sound, binaryStore("not-in-manifest"), false, "copied|copied",
         "success success success"},
        {"corrupt index", sound, "bplist00 broken", false, "", ""},
        {"linked index", sound, binaryStore("v1"), true, "copied|skipped: not a regular file",
         "success failed failed"},
    };
    for (const auto& row : cases) {
        // Clears the previous row's files, or a row without a manifest would find the one before
        // it. A link is removed without its target, which lies outside this folder.
        QDir(path("system")).removeRecursively();
        warnings_.clear();
        if (!row.manifest.isEmpty()) {
            writeFile(
                "system/home/Library/Application Support/com.apple.wallpaper/aerials/manifest/entries.json",
                row.manifest);
        }
        if (row.linkedStore) {
            // The target is a valid index, so the link alone is the reason for the skip.
            const QString target = writeFile("elsewhere/Index.plist", row.store);
            QDir().mkpath(QFileInfo(store).absolutePath());
            ASSERT_TRUE(QFile::link(target, store));
        } else if (!row.store.isEmpty()) {
            writeFile("system/home/Library/Application Support/com.apple.wallpaper/Store/Index.plist",
                      row.store);
        }
        const auto attachment = collect();
        // Checked before the rows divide, so a failed collection has to clean up as well.
        EXPECT_EQ(leftInTemporaryFolder(), QStringList()) << row.name;
        // The corrupt index ends here: no attachment, one log line with the parse error, and no
        // report to examine.
        if (QByteArray(row.sections).isEmpty()) {
            EXPECT_FALSE(attachment) << row.name;
            ASSERT_EQ(warnings_.size(), 1) << row.name;
            EXPECT_TRUE(warnings_[0].contains("Unable to collect wallpaper diagnostics: Property list"))
                << row.name << ": " << warnings_[0].toStdString();
            continue;
        }
        ASSERT_TRUE(attachment) << row.name;
        const QJsonObject root = document(*attachment)["wallpaperRoots"][0].toObject();
        // For the linked row this gives "copied" for the manifest and "skipped: not a regular
        // file" for the index.
        const QStringList copies = QString::fromLatin1(row.copies).split('|');
        EXPECT_EQ(root["copies"]["entries"].toString(), copies[0]) << row.name;
        EXPECT_EQ(root["copies"]["index"].toString(), copies[1]) << row.name;
        EXPECT_EQ(root["files"]["entries"]["exists"].toBool(), !row.manifest.isEmpty()) << row.name;
        // Joined into one text to match the table: a missing manifest beside a good index gives
        // "failed success failed".
        EXPECT_EQ(
            QStringList({root["manifest"]["decodeStatus"].toString(),
                         root["index"]["decodeStatus"].toString(), root["consistency"]["status"].toString()})
                .join(' '),
            row.sections)
            << row.name;
        const QStringList entries = zipEntries(attachment->data, path());
        EXPECT_EQ(entries.contains("wallpaper-diagnostics/raw/home-directory/entries.json"),
                  copies[0] == "copied")
            << row.name;
        EXPECT_EQ(entries.contains("wallpaper-diagnostics/raw/home-directory/Index.plist"),
                  copies[1] == "copied")
            << row.name;
        // The XML version exists exactly when the raw index was copied, so the skipped link leaves
        // neither.
        EXPECT_EQ(entries.contains("wallpaper-diagnostics/parsed/home-directory/Index.xml.plist"),
                  copies[1] == "copied")
            << row.name;
        // The folders are packed even when they hold nothing, as in the row with neither file.
        EXPECT_TRUE(entries.contains("wallpaper-diagnostics/raw/home-directory/")) << row.name;
        EXPECT_TRUE(entries.contains("wallpaper-diagnostics/parsed/users-username/")) << row.name;
    }
    // The inconsistent selection, as the report tells it.
    writeFile("system/home/Library/Application Support/com.apple.wallpaper/aerials/manifest/entries.json",
              sound);
    // The last row left a link here. Writing without removing it would go through to the file in
    // elsewhere, and the index would still be a link that the collector skips.
    QFile::remove(store);
    writeFile("system/home/Library/Application Support/com.apple.wallpaper/Store/Index.plist",
              binaryStore("not-in-manifest"));
    const auto inconsistent = collect();
    ASSERT_TRUE(inconsistent);
    const QJsonObject report = document(*inconsistent)["wallpaperRoots"][0]["consistency"].toObject();
    EXPECT_EQ(report["selectedAssetIDsMissingFromManifest"].toArray(), QJsonArray{"not-in-manifest"});
    // The manifest offers v1 but the index selects something else, so both directions of the
    // mismatch are reported.
    EXPECT_TRUE(report["manifestVistrelAssetNotSelected"].toBool());
}

TEST_F(WallpaperDiagnosticsCollectorTest, ArchiverOutcomes)
{
    // The fifth argument is the path where the collector expects the zip. Zeros are enough,
    // because only the size decides here and the content is not examined.
    const QString zipOf8000000 = script("exact", "head -c 8000000 /dev/zero > \"$5\"");
    const QString zipOf8000001 = script("over", "head -c 8000001 /dev/zero > \"$5\"");
    // exec puts sleep in the shell's own process, so ending the archiver ends the sleep and leaves
    // no child running.
    const QString hanging = script("hang", "exec sleep 30");
    const struct {
        const char* name;
        QString archiver;
        // In milliseconds, though the message speaks of seconds: 300 becomes "0.3 s".
        int timeout;
        bool archived;
        QString warning;
    } cases[] = {
        {"exactly the limit", zipOf8000000, 60'000, true, ""},
        {"one byte over", zipOf8000001, 60'000, false,
         "Wallpaper diagnostics zip too large for feedback upload: 8000001 bytes"},
        {"a failing archiver", "/bin/false", 60'000, false,
         "Unable to collect wallpaper diagnostics: zip failed with status 1"},
        {"no archiver", path("bin/none"), 60'000, false,
         "Unable to collect wallpaper diagnostics: zip could not be started"},
        {"an archiver that never ends", hanging, 300, false,
         "Unable to collect wallpaper diagnostics: zip did not finish within 0.3 s"},
    };
    for (const auto& row : cases) {
        warnings_.clear();
        environment_.archiverPath = row.archiver;
        environment_.archiverTimeoutMilliseconds = row.timeout;
        const auto attachment = collect();
        EXPECT_EQ(attachment.has_value(), row.archived) << row.name;
        if (row.archived) {
            // The limit is inclusive: 8000000 bytes pass and 8000001 do not.
            EXPECT_EQ(attachment->data.size(), 8'000'000);
            EXPECT_EQ(warnings_, QStringList()) << row.name;
        } else {
            // One line per failure, so a cause is neither lost nor logged twice.
            ASSERT_EQ(warnings_.size(), 1) << row.name;
            EXPECT_TRUE(warnings_[0].contains(row.warning))
                << row.name << ": " << (warnings_[0]).toStdString();
        }
        EXPECT_EQ(leftInTemporaryFolder(), QStringList()) << row.name;
    }
}

TEST_F(WallpaperDiagnosticsCollectorTest, EachCallWorksInAFolderOfItsOwn)
{
    // Appends its working folder and that folder's mode to a file, then runs the real zip with
    // unchanged arguments. The record outlives the working folder, which is deleted after the
    // call.
    environment_.archiverPath = script("record", QByteArray("echo \"$PWD\" >> '") + path("calls").toUtf8() +
                                                     "'\nstat -c %a \"$PWD\" >> '" + path("calls").toUtf8() +
                                                     "'\n/usr/bin/zip \"$@\"");
    // Options from the environment would change what zip packs.
    const EnvironmentOverride zipOptions("ZIPOPT", "-0 --exclude *.json");
    ASSERT_TRUE(collect());
    const auto second = collect();
    ASSERT_TRUE(second);
    // With the overriding options in force the JSON document would be excluded, so its presence
    // shows that they did not reach zip.
    EXPECT_TRUE(
        zipEntries(second->data, path()).contains("wallpaper-diagnostics/wallpaper-diagnostics.json"));
    QFile calls(path("calls"));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    // Two lines from each of two runs: folders at 0 and 2, modes at 1 and 3.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_NE(lines[0], lines[2]);
    // The name ends in a UUID in capitals without braces. QUuid writes small letters, so the case
    // has to be changed on purpose for this pattern to match.
    for (const QString& folder : {lines[0], lines[2]}) {
        EXPECT_TRUE(QFileInfo(folder).fileName().contains(QRegularExpression(
            "^VistrelWallpaperDiagnostics-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")))
            << (folder).toStdString();
        EXPECT_EQ(QFileInfo(folder).absolutePath(), path("tmp"));
        // The folder existed while the script ran, since it was the working directory, and must be
        // gone by now.
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    // Only the owner may enter the folder that holds the copies.
    EXPECT_EQ(lines[1], "700");
}

// The word is looked for in the name and in the bundle identifier, without regard to case. Agent
// is listed for its identifier alone, WALLPAPERD for its name alone.
TEST_F(WallpaperDiagnosticsCollectorTest, ProcessesThatMentionWallpaper)
{
    const struct {
        const char* name;
        std::optional<QString> identifier;
        bool listed;
    } cases[] = {
        {"VistrelWallpaper", "com.norvane.Vistrel.Wallpaper", true},
        {"WALLPAPERD", std::nullopt, true},
        {"MyWallPaperTool", "org.example.tool", true},
        {"Agent", "com.example.wallpaper.agent", true},
        {"Editor", "org.example.editor", false},
        {"Finder", std::nullopt, false},
    };
    // A bundle's own name goes before its executable's.
    writeFile("Helper.app/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleName</key><string>Wallpaper Helper</string></dict></plist>\n");
    // Neither helperd nor the absent identifier mentions wallpaper, so this process is listed only
    // if the name is read from its bundle.
    RunningApplication helper = ScriptedRunningApplicationSource::application(8, 1, std::nullopt, "helperd");
    helper.bundleUrl = QUrl::fromLocalFile(path("Helper.app"));
    const auto helperFacts = WallpaperDiagnosticsCollector::wallpaperProcessFacts(helper);
    ASSERT_TRUE(helperFacts);
    EXPECT_EQ((*helperFacts)["name"].toString(), "Wallpaper Helper");
    EXPECT_EQ((*helperFacts)["bundleURL"].toString(), path("Helper.app"));
    for (const auto& row : cases) {
        const auto facts = WallpaperDiagnosticsCollector::wallpaperProcessFacts(
            ScriptedRunningApplicationSource::application(7, 1, row.identifier, row.name));
        EXPECT_EQ(facts.has_value(), row.listed) << row.name;
        if (facts) {
            EXPECT_EQ((*facts)["name"].toString(), row.name);
            // A process without an identifier must still read as an empty text here.
            EXPECT_EQ((*facts)["bundleIdentifier"].toString(), row.identifier.value_or(""));
        }
    }
}

// Nearly every value differs from what an untouched suite reports, so a setting that is not read
// shows up. forceLegacyAerials is not stored and stays false.
TEST_F(WallpaperDiagnosticsCollectorTest, SettingsAsStored)
{
    PlayerConfiguration configuration;
    configuration.playbackState = PlaybackState::playing;
    configuration.mode = DisplayMode::individual;
    // The queue is empty and is still counted as 1: individualQueueCount is the number of queues,
    // not of their items.
    configuration.individual.insert(QUuid::createUuid(), PlayerQueue());
    PlaylistItem item;
    item.vistrelId = "V1";
    item.url = QUrl::fromLocalFile("/videos/V1.mov");
    item.thumbnailUrl = QUrl::fromLocalFile("/videos/V1.png");
    configuration.mirrored.items.append(item);
    suite_.set(SharedSettings::playerConfiguration(), configuration);
    suite_.set(SharedSettings::enableAerialCreation(), false);
    suite_.set(SharedSettings::daemonConnected(), true);
    EXPECT_EQ(WallpaperDiagnosticsCollector::settingsFacts(suite_),
              (QJsonObject{{"enableAerialCreation", false},
                           {"forceLegacyAerials", false},
                           {"daemonConnected", true},
                           {"playbackState", "playing"},
                           {"displayMode", "individual"},
                           {"individualQueueCount", 1},
                           {"mirroredQueueCount", 1}}));
}

TEST_F(WallpaperDiagnosticsCollectorTest, ScreensAsTheSystemListsThem)
{
    const QJsonArray screens = WallpaperDiagnosticsCollector::screensFacts();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());
    // Guards the access to element 0 below.
    ASSERT_FALSE(screens.isEmpty());
    const QJsonObject first = screens[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{"frame", "isMain", "localizedName", "uuid", "visibleFrame"}));
    EXPECT_TRUE(first["isMain"].toBool());
    // The frame is a text of origin and size: a screen of 800 by 600 at the origin reads "{{0, 0},
    // {800, 600}}".
    const QRect geometry = QGuiApplication::screens().first()->geometry();
    EXPECT_EQ(first["frame"].toString(), QStringLiteral("{{%1, %2}, {%3, %4}}")
                                             .arg(geometry.x())
                                             .arg(geometry.y())
                                             .arg(geometry.width())
                                             .arg(geometry.height()));
    // The offscreen screen has no monitor identity.
    EXPECT_EQ(first["uuid"].toString(), "");
    // The same screen gives false here: isMain comes from the second argument, not from the screen
    // itself.
    EXPECT_FALSE(
        WallpaperDiagnosticsCollector::screenFacts(*QGuiApplication::screens().first(), false)["isMain"]
            .toBool());
}

TEST_F(WallpaperDiagnosticsCollectorTest, AnArchiveIsWrittenWholeOrNotAtAll)
{
    const QString out = path("out/wallpaper.zip");
    QDir().mkpath(path("out"));
    WallpaperDiagnosticsCollector::writeAtomically(out, "archive");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "archive");
    // Hidden files are listed too, so a temporary file left beside the archive would fail this.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"wallpaper.zip"});

    // A folder the user may not write to: the check runs as an ordinary user, since root writes anywhere.
    const QString locked = makeFolder("locked");
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    ::chmod(QFile::encodeName(path()).constData(), 0755);
    // Only the effective user changes. The saved user stays 0, which is what permits the switch
    // back. The 0755 on the test's folder lets the other user reach the locked one inside it. An
    // ordinary user needs no switch, as the permissions already bind.
    const bool switched = ::geteuid() == 0 && ::setresuid(-1, 65534, 0) == 0;
    QString lockedError;
    try {
        WallpaperDiagnosticsCollector::writeAtomically(locked + "/wallpaper.zip", "archive");
    } catch (const FileError& error) {
        // Kept for later, so that the assertions run after the user is restored.
        lockedError = error.localizedDescription();
    }
    if (switched) {
        // Must succeed before anything else: the rest of the test, and those after it in this
        // process, would otherwise run as the wrong user.
        ASSERT_EQ(::setresuid(-1, 0, -1), 0);
    }
    // Covers a missing exception too, since the text is then empty.
    EXPECT_TRUE(lockedError.startsWith("Could not write " + locked + "/wallpaper.zip"))
        << (lockedError).toStdString();
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A full disk, as a file-size limit the write runs into. A small write is buffered and fails only when
    // it is flushed; a large one fails at once.
    const QString full = makeFolder("full");
    QStringList fullErrors;
    withFileSizeLimit(4096, [&] {
        // Both sizes exceed the limit of 4096, the first by only 511 bytes, so both must throw,
        // one late and one early.
        for (const qsizetype size : {4607, 64 * 1024}) {
            try {
                WallpaperDiagnosticsCollector::writeAtomically(full + "/wallpaper.zip",
                                                               QByteArray(size, 'z'));
            } catch (const FileError& error) {
                fullErrors.append(error.localizedDescription());
            }
        }
    });
    // Two errors mean that neither size was reported as written; a failure noticed only on
    // flushing must not be swallowed.
    ASSERT_EQ(fullErrors.size(), 2);
    for (const QString& fullError : fullErrors) {
        EXPECT_TRUE(fullError.startsWith("Could not write " + full + "/wallpaper.zip"))
            << fullError.toStdString();
    }
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Goes through the real application, so exit codes and output streams are covered along with the
// collection.
TEST_F(WallpaperDiagnosticsCollectorTest, TheDeveloperCommandPrintsTheArchivePath)
{
    writeFile("system/home/Library/Application Support/com.apple.wallpaper/aerials/manifest/entries.json",
              systemOnly());
    QProcess vistrel;
    vistrel.start(VISTREL_APP, {"--collect-diagnostics", path("report.zip")});
    ASSERT_TRUE(vistrel.waitForFinished(120'000));
    EXPECT_EQ(vistrel.exitCode(), 0) << vistrel.readAllStandardError().toStdString();
    // Standard output holds the path and a newline and nothing else, so a caller can use it
    // without picking it out of log lines.
    EXPECT_EQ(QString::fromUtf8(vistrel.readAllStandardOutput()), path("report.zip") + "\n");
    QFile archive(path("report.zip"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_TRUE(zipEntries(archive.readAll(), path())
                    .contains("wallpaper-diagnostics/raw/home-directory/entries.json"));

    QProcess refused;
    // The parent folders do not exist. The command has to fail with status 1 and must not create
    // them.
    refused.start(VISTREL_APP, {"--collect-diagnostics", path("no/such/folder/report.zip")});
    ASSERT_TRUE(refused.waitForFinished(120'000));
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_TRUE(refused.readAllStandardError().startsWith(
        "Unable to collect wallpaper diagnostics: Could not write"));
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(WallpaperDiagnosticsCollectorTest, OnlySmallRegularFilesAreCopied)
{
    const QString exact = writeFile("sources/exact", QByteArray(8'000'000, 'x'));
    const QString over = writeFile("sources/over", QByteArray(8'000'001, 'x'));
    // Points to the file that is copied when named directly, so only its being a link can cause
    // the skip.
    const QString link = path("sources/link");
    ASSERT_TRUE(QFile::link(exact, link));
    // Opening a FIFO for reading blocks until a writer appears, so the file's type has to be
    // checked before it is opened.
    const QString fifo = path("sources/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString source;
        QString outcome;
    } cases[] = {
        {exact, "copied"},
        {over, "skipped: larger than 8000000 bytes"},
        {link, "skipped: not a regular file"},
        {fifo, "skipped: not a regular file"},
        {path("sources/none"), "missing"},
    };
    for (const auto& row : cases) {
        const QString destination = path("copies/" + QFileInfo(row.source).fileName());
        EXPECT_EQ(WallpaperDiagnosticsCollector::copyIfPresent(row.source, destination), row.outcome)
            << row.source.toStdString();
        // A skipped or missing source must leave no file at the destination, not even an empty
        // one.
        EXPECT_EQ(QFileInfo::exists(destination), row.outcome == "copied") << row.source.toStdString();
        if (row.outcome != "copied") {
            // The XML writer must refuse the same sources with the same words. The copied file is
            // left out because its content is no property list.
            EXPECT_EQ(WallpaperDiagnosticsCollector::writeXMLPropertyList(row.source, destination + ".xml"),
                      row.outcome);
        }
    }
    EXPECT_EQ(QFileInfo(path("copies/exact")).size(), 8'000'000);
}

TEST_F(WallpaperDiagnosticsCollectorTest, AFolderThatCannotBeWrittenLeavesNothing)
{
    writeFile("system/home/Library/Application Support/com.apple.wallpaper/aerials/manifest/entries.json",
              systemOnly());
    // No working folder can be made where the temporary folder is missing.
    environment_.temporaryFolder = path("no-such-folder");
    // collect() turns the error into an empty result and a log line; no exception reaches the
    // caller.
    EXPECT_FALSE(collect());
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].contains("Unable to collect wallpaper diagnostics: Could not create " +
                                      path("no-such-folder/VistrelWallpaperDiagnostics-")))
        << warnings_[0].toStdString();
    // The missing parent must not be created along the way.
    EXPECT_FALSE(QFileInfo::exists(path("no-such-folder")));

    // A disk that fills up while the document is written, as a file-size limit.
    environment_.temporaryFolder.clear();
    warnings_.clear();
    std::optional<FeedbackUploadAttachment> attachment;
    // The limit covers the whole collection, while the checks wait until it is lifted.
    withFileSizeLimit(1024, [&] { attachment = collect(); });
    EXPECT_FALSE(attachment);
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].contains("Unable to collect wallpaper diagnostics: Could not write"))
        << warnings_[0].toStdString();
    // Partly written files and their folder must go even when the failure comes in the middle of
    // the work.
    EXPECT_EQ(leftInTemporaryFolder(), QStringList());
}
