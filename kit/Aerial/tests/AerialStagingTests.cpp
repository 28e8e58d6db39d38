/*
 * Drives whole staging runs against a system root in a temporary folder, with a clock moved by
 * hand and a process table held in memory. A manager is built first, its store is then laid out at
 * the paths it reports, and a test may edit or damage that store before staging. Outcomes are read
 * back from disk, from the recorded signals and from log lines, not just from the returned value.
 * The later tests cover cleanup, the queries that inspect a store or choose a run, and static
 * helpers that need no store.
 */
#include "AerialConstants.h"
#include "AerialError.h"
#include "AerialTestSupport.h"
#include "AppLogger.h"
#include "DecodingError.h"
#include "Fixtures.h"
#include "IdentifierError.h"
#include "ManifestFixtures.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace ManifestFixtures;

namespace {

// The extension executable, the preference and the source marker start out naming this one path,
// so a fresh store is settled and a test unsettles it by changing just one of them.
const QString resourcePath = QStringLiteral("/aerials/resources-26-1-3.tar");

// A system root laid out as the system leaves it (writeModernSystemStore).
class AerialStagingTest : public TemporaryFolderTest {
protected:
    // The manager gets plain pointers to the fixture's clock and process table, so it must not
    // outlive the test. A second call shares the same system root: the catalogs, executable,
    // preference and marker are rewritten, while media and other files from an earlier manager
    // stay.
    std::unique_ptr<AerialManager> makeManager(int version)
    {
        AerialEnvironment environment;
        environment.systemRoot = path(QStringLiteral("system"));
        environment.systemMajorVersion = version;
        environment.clock = &clock_;
        environment.processes = &processes_;
        auto manager = std::make_unique<AerialManager>(AerialSystemMode::modern, environment);
        // The paths come from the manager, so the store can only be laid out after it has been
        // constructed.
        writeModernSystemStore(manager->paths(), resourcePath);
        return manager;
    }

    // QFile::copy does not overwrite, so a second call with the same id keeps the media copied
    // first. Within a test an id should therefore stay paired with one video.
    CustomAerialDefinition definition(const QString& id, const QString& video, const QString& screen = {})
    {
        const QString folder = makeFolder(QStringLiteral("sources"));
        QFile::copy(Fixtures::path(video), folder + "/" + id + ".mp4");
        QFile::copy(Fixtures::path(QStringLiteral("still.png")), folder + "/" + id + ".png");
        return {QStringLiteral("Title ") + id, QUrl::fromLocalFile(folder + "/" + id + ".mp4"),
                QUrl::fromLocalFile(folder + "/" + id + ".png"), id, screen};
    }

    // Blocks until the task ends, moving the clock 50 per turn so that timed waits pass without
    // real delay. The result is true when the run had work to do and false when everything was
    // already in place; errors pass through to the caller.
    bool stage(AerialManager& manager, const QList<CustomAerialDefinition>& definitions)
    {
        return driven(manager.stageCustomAerials(definitions), clock_);
    }

    // Every file below the store root with its bytes, so a run that changes nothing can be told.
    QMap<QString, QByteArray> snapshot(const AerialManager& manager) const
    {
        QMap<QString, QByteArray> files;
        // Hidden files are listed too, so leftovers with a dot name show up. Folders are not, so
        // an added or removed empty folder goes unnoticed.
        QDirIterator it(manager.paths().modernWallpaperRootPath, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The modification time in milliseconds is part of the value, so rewriting a file with
            // identical bytes still counts as a change.
            files.insert(file, readBytes(file) +
                                   QFileInfo(file).lastModified().toString(Qt::ISODateWithMs).toUtf8());
        }
        return files;
    }

    // Parses the manifest on disk again, so it reports what was committed and not what the manager
    // holds in memory.
    QSet<QString> productIDs(const AerialManager& manager) const
    {
        return ModernAerialManifestEditor::summary(readBytes(manager.paths().modernManifestPath),
                                                   AerialConstants::productCategoryID)
            .vistrelAssetIDs;
    }

    // As fixture members, the clock and process table are destroyed only after the managers local
    // to a test body are gone.
    ManualClock clock_;
    FakeSystemProcesses processes_;
};

// Gives an empty string when nothing is thrown, so comparing with an expected message also fails
// when the body unexpectedly succeeds. Exceptions not derived from Error pass through and fail the
// test.
QString errorText(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& error) {
        return error.localizedDescription();
    }
    return {};
}

} // namespace

// One manager goes through four runs: stage a and b, repeat them, drop b, drop everything. The
// final empty run also removes the last media before the next version reuses the same root.
TEST_F(AerialStagingTest, StagesTwoVistrelsRestagesNothingAndRemovesOnlyWhatLeft)
{
    for (const int version : {26, 27}) {
        SCOPED_TRACE(version);
        auto manager = makeManager(version);
        const AerialStorePaths& paths = manager->paths();
        const auto a = definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4"), QStringLiteral("D1"));
        const auto b =
            definition(QStringLiteral("clip-b"), QStringLiteral("solid-red.mp4"), QStringLiteral("D2"));

        ASSERT_TRUE(stage(*manager, {a, b}));
        EXPECT_EQ(productIDs(*manager), (QSet<QString>{a.vistrelId, b.vistrelId}));
        for (const auto& d : {a, b}) {
            EXPECT_EQ(readBytes(paths.modernVideoPath(d.vistrelId)), readBytes(d.videoURL.toLocalFile()));
            EXPECT_EQ(readBytes(paths.modernThumbnailPath(d.vistrelId)),
                      readBytes(d.thumbnailURL.toLocalFile()));
        }
        const AerialJSONValue catalog = AerialJSONValue::parse(readBytes(paths.modernManifestPath));
        const auto& assets = catalog.find(QStringLiteral("assets"))->elements();
        // The two system assets of the fixture catalog come first, so the custom ones sit at
        // indexes 2 and 3. The assertion stops the test before those indexes are used on a shorter
        // list.
        ASSERT_EQ(assets.size(), 4u);
        const AerialJSONValue& first = assets[2];
        EXPECT_EQ(first.find(QStringLiteral("id"))->toString(), a.vistrelId);
        // The shot id is derived from the aerial id: "clip-a" is put in upper case, its hyphen
        // becomes an underscore and CUSTOM_ goes in front.
        EXPECT_EQ(first.find(QStringLiteral("shotID"))->toString(), QStringLiteral("CUSTOM_CLIP_A"));
        // The order follows the position in the staged list, counted from 0 without the system
        // assets, so a gets 0 and b gets 1.
        EXPECT_EQ(first.find(QStringLiteral("preferredOrder"))->toInteger(), 0);
        EXPECT_EQ(assets[3].find(QStringLiteral("preferredOrder"))->toInteger(), 1);
        const QString videoURL = first.find(QStringLiteral("url-4K-SDR-240FPS"))->toString();
        // Comparing two booleans checks both directions: version 27 must percent-encode the space
        // in the folder name, and version 26 must not.
        EXPECT_EQ(videoURL.contains(QLatin1String("Application%20Support")), version >= 27)
            << videoURL.toStdString();
        // The product category is appended after the system ones, so it is the last element.
        const AerialJSONValue& category = catalog.find(QStringLiteral("categories"))->elements().back();
        EXPECT_EQ(category.find(QStringLiteral("id"))->toString(), AerialConstants::productCategoryID);
        EXPECT_EQ(category.find(QStringLiteral("preferredOrder"))->toInteger(), version >= 27 ? 1 : 0);
        // The category is represented by the first aerial of the staged list.
        EXPECT_EQ(category.find(QStringLiteral("representativeAssetID"))->toString(), a.vistrelId);
        EXPECT_FALSE(AerialFileSystem::exists(paths.serviceRefreshMarkerPath));
        // No process is running in this test. The fake records a signal request before it looks
        // for processes, so the entry proves the request and not that anything was stopped.
        EXPECT_TRUE(processes_.sent.contains(QStringLiteral("WallpaperAgent:15")));

        const auto before = snapshot(*manager);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // A finished run may leave no dot-named file anywhere in the store.
            EXPECT_FALSE(QFileInfo(it.key()).fileName().startsWith(QLatin1Char('.')))
                << it.key().toStdString();
        }
        // Cleared so that the check below sees only signals of the repeated run.
        processes_.sent.clear();
        // Repeating the same list must report no work, touch no file and signal no process.
        EXPECT_FALSE(stage(*manager, {a, b}));
        EXPECT_EQ(snapshot(*manager), before);
        EXPECT_TRUE(processes_.sent.isEmpty());

        EXPECT_TRUE(stage(*manager, {a}));
        EXPECT_EQ(productIDs(*manager), QSet<QString>{a.vistrelId});
        EXPECT_TRUE(AerialFileSystem::exists(paths.modernVideoPath(a.vistrelId)));
        EXPECT_TRUE(AerialFileSystem::exists(paths.modernThumbnailPath(a.vistrelId)));
        EXPECT_FALSE(AerialFileSystem::exists(paths.modernVideoPath(b.vistrelId)));
        EXPECT_FALSE(AerialFileSystem::exists(paths.modernThumbnailPath(b.vistrelId)));
        EXPECT_TRUE(AerialFileSystem::exists(paths.modernManifestPath));

        // An empty list is a valid request that takes out the remaining custom aerials, not a call
        // to be ignored.
        EXPECT_TRUE(stage(*manager, {}));
        EXPECT_TRUE(productIDs(*manager).isEmpty());
        EXPECT_FALSE(AerialFileSystem::exists(paths.modernVideoPath(a.vistrelId)));
    }
}

// Uses members the editor has no reason to know, at asset, nested and root level, to show that a
// version 27 run carries them through.
TEST_F(AerialStagingTest, HardenedRunKeepsEverySystemMemberOfTheCatalog)
{
    auto manager = makeManager(27);
    const QByteArray original =
        catalog(systemAsset("sys-1", R"(,"url-4K-HDR":"https://a/h.mov","variant":{"v":[1.50,null]})"),
                systemCategory, R"(,"futureRoot":{"keep":true})");
    // Both catalogs get the same bytes, so the outcome does not depend on which of them the run
    // takes as its base.
    writeBytes(manager->paths().modernManifestPath, original);
    writeBytes(manager->paths().extensionCatalogPath, original);
    ASSERT_TRUE(stage(*manager, {definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4"))}));
    const QByteArray written = readBytes(manager->paths().modernManifestPath);
    // The number must keep its spelling: 1.50 written back as 1.5 would fail. The last entry also
    // pins the output's spacing around the colon.
    for (const char* kept : {"url-4K-HDR", "1.50", "futureRoot", "\"combineVariants\" : false"}) {
        EXPECT_TRUE(written.contains(kept)) << kept;
    }
}

// Each case damages a fresh store or the definitions, then expects a particular message, an
// untouched store and no signal to a process.
TEST_F(AerialStagingTest, FailingStepsGiveTheirErrorAndLeaveTheStoreAsItWas)
{
    const struct {
        const char* name;
        int version;
        // Receives both the manager and the list by reference, so a case can break the store on
        // disk or the request itself.
        std::function<void(AerialManager&, QList<CustomAerialDefinition>&)> breakIt;
        QString message;
    } cases[] = {
        {"folder in the way", 27,
         [](AerialManager& m, QList<CustomAerialDefinition>&) {
             // The folder has to go first, because a file cannot be opened for writing where a
             // folder exists.
             QDir(m.paths().modernVideosPath).removeRecursively();
             writeBytes(m.paths().modernVideosPath, "not a folder");
         },
         QStringLiteral("a file is in the way")},
        {"corrupt manifest", 26,
         [](AerialManager& m, QList<CustomAerialDefinition>&) {
             writeBytes(m.paths().modernManifestPath, "{\"assets\":");
         },
         QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")},
        {"only the product category would remain", 27,
         [](AerialManager& m, QList<CustomAerialDefinition>&) {
             // Both catalogs lose their categories, so no base is left from which a system
             // category could be taken.
             writeBytes(m.paths().extensionCatalogPath, catalog(systemAsset("sys-1"), ""));
             writeBytes(m.paths().modernManifestPath, catalog(systemAsset("sys-1"), ""));
         },
         QStringLiteral("Invalid manifest: Manifest would have no system categories after update")},
        {"missing source video", 27,
         [](AerialManager&, QList<CustomAerialDefinition>& d) { QFile::remove(d[1].videoURL.toLocalFile()); },
         QStringLiteral("No such file or directory")},
        {"invalid id", 27,
         [](AerialManager&, QList<CustomAerialDefinition>& d) { d[1].vistrelId = QStringLiteral("../x"); },
         QStringLiteral("Invalid identifier \"../x\": it starts with a dot")},
        {"system generation moving", 27,
         [](AerialManager& m, QList<CustomAerialDefinition>&) {
             // With the marker naming another path, the bundled catalog would be needed, but the
             // executable still names 26-1-3 while the loop below sets the preference to 26-2-0.
             // The run must refuse to file the older catalog under the newer name.
             writeBytes(m.paths().modernManifestSourcePath, "/x/old.tar");
         },
         QStringLiteral(
             "Invalid manifest: Apple's aerial catalog update is still in progress; refusing to label the "
             "bundled fallback as /aerials/resources-26-2-0.tar")},
        {"no extension on 27", 27,
         [](AerialManager& m, QList<CustomAerialDefinition>&) {
             QFile::remove(m.paths().extensionExecutablePath);
         },
         QStringLiteral(
             "Invalid manifest: Apple's installed aerial catalog metadata is unavailable; refusing an "
             "unverified macOS 27 update")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage of the previous case has to be cleared: makeManager rewrites a handful of
        // files and would leave, for example, the file put in place of the videos folder.
        QDir(path(QStringLiteral("system"))).removeRecursively();
        auto manager = makeManager(c.version);
        // The cases that break a definition break the second one. The first is valid, so an
        // unchanged store shows that nothing of it was left behind.
        QList<CustomAerialDefinition> definitions{
            definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4")),
            definition(QStringLiteral("clip-b"), QStringLiteral("solid-red.mp4"))};
        // Selected by the text of the case name, so renaming that case means changing this
        // comparison as well.
        if (QByteArray(c.name) == "system generation moving") {
            // The preference names a newer generation than the installed extension knows.
            writeBytes(manager->paths().aerialPreferencesPath,
                       PropertyList::toData(
                           QVariantMap{{QStringLiteral("remoteResourceURL"),
                                        QStringLiteral("https://u.example/aerials/resources-26-2-0.tar")}},
                           PropertyList::Format::binary));
        }
        // Has to run before the snapshot, so that the damage belongs to the state the failed run
        // must preserve.
        c.breakIt(*manager, definitions);
        const auto before = snapshot(*manager);
        const QString message = errorText([&] { stage(*manager, definitions); });
        // Looks for a part of the text, since a message may carry more around it, such as a path.
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(snapshot(*manager), before);
        // The list is shared by all cases and not cleared between them, so a signal sent in one
        // case also fails those after it.
        EXPECT_TRUE(processes_.sent.isEmpty());
    }
}

TEST_F(AerialStagingTest, RefreshThatDoesNotCompleteKeepsItsMarkerAndTheNextRunRetries)
{
    auto manager = makeManager(27);
    processes_.running[QStringLiteral("WallpaperAgent")] = {100};
    // In the fake, respawning happens only when a process really exits, so this has no effect
    // while the name is also stubborn.
    processes_.respawn.insert(QStringLiteral("WallpaperAgent"));
    processes_.stubborn.insert(QStringLiteral("WallpaperAgent"));
    const auto a = definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4"));

    EXPECT_EQ(
        errorText([&] { stage(*manager, {a}); }),
        QStringLiteral("Invalid manifest: WallpaperAgent did not exit during the wallpaper service refresh"));
    // The catalog is committed, the media are in, and the marker says the refresh is owed.
    EXPECT_EQ(productIDs(*manager), QSet<QString>{a.vistrelId});
    EXPECT_TRUE(AerialFileSystem::exists(manager->paths().serviceRefreshMarkerPath));
    EXPECT_TRUE(
        processes_.sent.contains(QStringLiteral("WallpaperAgent:9"))); // ended for good after the wait

    // Now a signal removes process 100 and the fake starts 1000 in its place, which gives the
    // refresh a new process to observe.
    processes_.stubborn.clear();
    processes_.sent.clear();
    QStringList lines;
    // The sink writes to a local list, so it is replaced again before the list goes out of scope.
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines.append(entry.line); });
    // The media and catalog are already in place, yet the run reports true because the marker
    // still asks for a refresh. Without the marker, the same repeat reports false.
    EXPECT_TRUE(stage(*manager, {a}));
    AppLogger::setSink({});
    EXPECT_FALSE(AerialFileSystem::exists(manager->paths().serviceRefreshMarkerPath));
    EXPECT_TRUE(lines.join('\n').contains(QLatin1String(
        "Modern assets are staged but a previous service refresh did not complete; retrying refresh")));
    EXPECT_TRUE(lines.join('\n').contains(
        QLatin1String("Refreshed and observed services reload for staged assets in modern mode")));
}

TEST_F(AerialStagingTest, OperationsRunOneAfterAnotherInArrivalOrder)
{
    auto manager = makeManager(26);
    const auto a = definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4"));
    QStringList order;
    // Keeps the text after "mode: " from each staging line, which is the summary of the requested
    // aerials, so the list shows which operation began and when.
    AppLogger::setSink([&](const AppLogger::Entry& entry) {
        if (entry.line.contains(QLatin1String("Staging "))) {
            order.append(entry.line.section(QLatin1String("mode: "), 1));
        }
    });
    auto first = manager->stageCustomAerials({a});
    auto second = manager->stageCustomAerials({});
    auto third = manager->stageCustomAerials({a});
    // The first operation begins during the call itself, before any event is handled, while the
    // other two wait and have logged nothing yet.
    EXPECT_EQ(order, QStringList{QStringLiteral("clip-a@screen:")});
    EXPECT_TRUE(driven(std::move(first), clock_));
    EXPECT_TRUE(driven(std::move(second), clock_));
    EXPECT_TRUE(driven(std::move(third), clock_));
    AppLogger::setSink({});
    // The empty request in the middle logs as "none". The ids have nothing after "screen:" because
    // the definition names no screen.
    EXPECT_EQ(order, (QStringList{QStringLiteral("clip-a@screen:"), QStringLiteral("none"),
                                  QStringLiteral("clip-a@screen:")}));
}

// Builds up a store by hand, one piece at a time, to show which pieces the check asks for.
TEST_F(AerialStagingTest, StagedChecks)
{
    auto manager = makeManager(26);
    const AerialStorePaths& paths = manager->paths();
    const auto a = definition(QStringLiteral("clip-a"), QStringLiteral("h264.mp4"), QStringLiteral("D1"));
    const QString manifest = paths.modernManifestPath;
    // With nothing requested, a catalog that holds only system entries already counts as staged.
    EXPECT_TRUE(manager->areAerialAssetsStaged({}, manifest, true));
    EXPECT_FALSE(manager->areAerialAssetsStaged({a}, manifest, true));
    writeBytes(manifest, catalog(systemAsset("sys-1") + "," + productAsset("clip-a"), systemCategory));
    // One byte is enough for each file, so the positive result below does not come from comparing
    // media with their sources.
    writeBytes(paths.modernVideoPath(QStringLiteral("clip-a")), "v");
    writeBytes(paths.modernThumbnailPath(QStringLiteral("clip-a")), "t");
    EXPECT_FALSE(manager->areAerialAssetsStaged({a}, manifest, true)); // no product category
    EXPECT_FALSE(manager->areAerialAssetsStaged({}, manifest, true));  // still holds a product aerial
    writeBytes(manifest, catalog(systemAsset("sys-1") + "," + productAsset("clip-a"),
                                 systemCategory + "," + productCategory));
    EXPECT_TRUE(manager->areAerialAssetsStaged({a}, manifest, true));
    // A duplicated definition is not staged even though its files and catalog entry exist.
    EXPECT_FALSE(manager->areAerialAssetsStaged({a, a}, manifest, true));
    // System and product aerials are both reported here, unlike in productIDs.
    EXPECT_EQ(manager->currentManifestAerialIDs(),
              (QSet<QString>{QStringLiteral("sys-1"), QStringLiteral("clip-a")}));
    // An unreadable catalog must lead to "not staged" and an empty set, not to an exception.
    writeBytes(manifest, "{");
    EXPECT_FALSE(manager->areAerialAssetsStaged({a}, manifest, true));
    EXPECT_TRUE(manager->currentManifestAerialIDs().isEmpty());
}

TEST_F(AerialStagingTest, CleanupSkipsUnsafeIdsReadBackFromAManifest)
{
    auto manager = makeManager(26);
    // This is where "../x" with a .mov ending would lead from a folder directly inside aerials, so
    // following the id would delete it.
    const QString outside =
        path(QStringLiteral("system/home/Library/Application Support/com.apple.wallpaper/aerials/x.mov"));
    writeBytes(outside, "keep");
    writeBytes(manager->paths().modernThumbnailPath(QStringLiteral("gone")), "t");
    // The refused id must not end the cleanup: the other one is still handled, although it has a
    // thumbnail and no video.
    manager->cleanupModernAerialFiles({QStringLiteral("../x"), QStringLiteral("gone")});
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(manager->paths().modernThumbnailPath(QStringLiteral("gone"))));
}

TEST_F(AerialStagingTest, RunChoiceAndCurrentResourcePath)
{
    auto manager = makeManager(26);
    const AerialStorePaths& paths = manager->paths();
    // The preference holds a full URL; only its path is returned, without the host.
    EXPECT_EQ(manager->currentAerialResourcePath(), resourcePath);
    EXPECT_FALSE(manager->shouldUseHardenedModernStaging()); // marker names the current generation
    writeBytes(paths.modernManifestSourcePath, "/aerials/resources-26-0-9.tar");
    EXPECT_TRUE(manager->shouldUseHardenedModernStaging()); // system moved to the extension's generation
    // Restores the marker first, so that the refresh marker written next is the one reason left
    // for a hardened run.
    writeBytes(paths.modernManifestSourcePath, resourcePath.toUtf8());
    writeBytes(paths.serviceRefreshMarkerPath, "x");
    EXPECT_TRUE(manager->shouldUseHardenedModernStaging());
    // The refresh marker is still there, so this shows that a missing extension catalog outweighs
    // it.
    QFile::remove(paths.extensionCatalogPath);
    EXPECT_FALSE(manager->shouldUseHardenedModernStaging());

    // A URL without a path, text that is no URL and a value that is not a string each give no path
    // instead of an error.
    for (const auto& [value, expected] : std::vector<std::pair<QVariant, std::optional<QString>>>{
             {QStringLiteral("https://h"), std::nullopt},
             {QStringLiteral("::not a url"), std::nullopt},
             {QVariant(qint64(3)), std::nullopt}}) {
        // Written as XML here, while the fixture store uses the binary format.
        writeBytes(paths.aerialPreferencesPath,
                   PropertyList::toData(QVariantMap{{QStringLiteral("remoteResourceURL"), value}},
                                        PropertyList::Format::xml));
        EXPECT_EQ(manager->currentAerialResourcePath(), expected);
    }
}

// The counts are exact, so adding or dropping a watched location means updating them. Version 27
// watches two more than 26.
TEST_F(AerialStagingTest, MonitorURLs)
{
    auto modern26 = makeManager(26);
    auto modern27 = makeManager(27);
    EXPECT_EQ(modern26->wallpaperMonitorURLs().size(), 7);
    EXPECT_EQ(modern27->wallpaperMonitorURLs().size(), 9);
    AerialEnvironment environment;
    environment.systemRoot = path(QStringLiteral("system"));
    EXPECT_EQ(AerialManager(AerialSystemMode::legacy, environment).wallpaperMonitorURLs().size(), 6);
    EXPECT_EQ(modern26->wallpaperMonitorURLs().first(), modern26->wallpaperManager().storeURL());
}

TEST(AerialManagerTests, SelectionMapAndSummary)
{
    const CustomAerialDefinition a{QStringLiteral("A"), {}, {}, QStringLiteral("A"), QStringLiteral("D1")};
    const CustomAerialDefinition b{QStringLiteral("B"), {}, {}, QStringLiteral("B"), QStringLiteral("D2")};
    // Shares screen D1 with the first definition, so it shows which of the two wins.
    const CustomAerialDefinition later{
        QStringLiteral("C"), {}, {}, QStringLiteral("C"), QStringLiteral("D1")};
    const CustomAerialDefinition nowhere{QStringLiteral("E"), {}, {}, QStringLiteral("E"), QString()};
    // The input is given as b, a, so the expected text also shows that the summary is sorted.
    EXPECT_EQ(AerialManager::aerialSummary({b, a}), QStringLiteral("A@screen:D1, B@screen:D2"));
    EXPECT_EQ(AerialManager::aerialSummary({}), QStringLiteral("none"));
    // For a shared screen the later definition wins, so D1 maps to C and not A. The definition
    // without a screen is left out.
    EXPECT_EQ(AerialManager::screenWallpapers({a, b, later, nowhere}),
              (QMap<QString, QString>{{QStringLiteral("D1"), QStringLiteral("C")},
                                      {QStringLiteral("D2"), QStringLiteral("B")}}));
    EXPECT_EQ(AerialManager::preferredMode(false, 26), AerialSystemMode::modern);
    // A true first argument gives legacy mode even on version 27, which is otherwise new enough
    // for the modern one.
    EXPECT_EQ(AerialManager::preferredMode(true, 27), AerialSystemMode::legacy);
    EXPECT_EQ(AerialManager::preferredMode(false, 15), AerialSystemMode::legacy);
}
