/*
 * Checks the JSON reports that describe an aerials manifest and a wallpaper store: facts about
 * roots, files and URLs, a summary of each of the two files, and a report relating the selected
 * assets to the manifest. The fixture tests write small manifests and stores into a temporary
 * folder, pass the paths to the analysis functions and compare the returned objects key by key.
 * Input that can't be decoded is expected back as a failure record in the same JSON form. Several
 * tests also pin the number of keys in a section, so a key added to a report has to be added here
 * too.
 */
#include "AerialConstants.h"
#include "AerialStorePaths.h"
#include "ManifestFixtures.h"
#include "PropertyList.h"
#include "TemporaryFolderTest.h"
#include "WallpaperDiagnosticFacts.h"
#include "WallpaperManager.h"
#include "WallpaperStoreAnalysis.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ManifestFixtures;

namespace {

const QString aerialProvider = QStringLiteral("com.apple.wallpaper.choice.aerials");

// QJsonObject returns its keys sorted, so expected lists must be written in that order whatever
// order the report inserts them in.
QStringList keys(const QJsonObject& object)
{
    return object.keys();
}

// A missing key or a value that is not an array gives an empty list, and an element that is not a
// string gives an empty string. Comparing with an empty list therefore doesn't prove that the key
// is there.
QStringList strings(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray()) {
        list.append(value.toString());
    }
    return list;
}

// A store entry as the wallpaper client writes it, selecting one aerial.
QVariantMap aerialEntry(const QString& assetID)
{
    // The time is fixed and in UTC, so the entry doesn't depend on the clock or the zone of the
    // machine.
    return WallpaperManager().aerialEntry(assetID, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
}

// An entry whose linked choices are the given ones.
QVariantMap entryWithChoices(const QVariantList& choices)
{
    // Choices sit under Linked, then Content, the same path by which the index test takes a choice
    // out of a real aerial entry.
    return {{QStringLiteral("Type"), QStringLiteral("linked")},
            {QStringLiteral("Linked"),
             QVariantMap{{QStringLiteral("Content"), QVariantMap{{QStringLiteral("Choices"), choices}}}}}};
}

// The configuration is any variant, so a test can pass bytes that don't decode.
QVariantMap choice(const QString& provider, const QVariant& configuration)
{
    return {{QStringLiteral("Provider"), provider}, {QStringLiteral("Configuration"), configuration}};
}

// The manifest and store helpers each use one fixed file name. A second call within a test gives
// the same path with new content, so a path kept from an earlier call then leads to the later
// content.
class WallpaperStoreAnalysisTest : public TemporaryFolderTest {
protected:
    QString manifest(const QByteArray& json) { return writeFile(QStringLiteral("entries.json"), json); }
    QString store(const QVariant& root)
    {
        return writeFile(QStringLiteral("Index.plist"),
                         PropertyList::toData(root, PropertyList::Format::binary));
    }
    // A product asset whose video and preview are files that exist.
    QByteArray productAssetWithMedia(const char* id)
    {
        // The id names both files and is also pasted into the JSON unescaped, so it must be plain
        // text that suits a file name and a JSON string.
        const QString video = writeFile(QStringLiteral("media/%1.mov").arg(QLatin1String(id)), "v");
        const QString preview = writeFile(QStringLiteral("media/%1.png").arg(QLatin1String(id)), "p");
        return QByteArray(R"({"id":")") + id + R"(","localizedNameKey":"Mine","categories":[")" +
               AerialConstants::productCategoryID.toUtf8() + R"("],"previewImage":")" +
               QUrl::fromLocalFile(preview).toEncoded() + R"(","url-4K-SDR-240FPS":")" +
               QUrl::fromLocalFile(video).toEncoded() + R"("})";
    }
};

} // namespace

// The home and the user's folder are compared after cleaning: "/Users/me/../me/" becomes
// "/Users/me" and gives one root, while "/Volumes/Other/me" is another folder and gives two.
TEST(WallpaperDiagnosticFactsTests, RootsAreOneFolderWhenTheHomeIsTheUsersFolder)
{
    const struct {
        const char* home;
        const char* users;
        QStringList labels;
    } cases[] = {
        {"/Users/me", "/Users/me", {"home-directory"}},
        {"/Users/./me", "/Users/me", {"home-directory"}},
        {"/Users/me/../me/", "/Users/me", {"home-directory"}},
        {"/Volumes/Other/me", "/Users/me", {"home-directory", "users-username"}},
    };
    for (const auto& row : cases) {
        const QList<DiagnosticRoot> roots = WallpaperDiagnosticFacts::diagnosticRoots(row.home, row.users);
        QStringList labels;
        for (const DiagnosticRoot& root : roots) {
            labels.append(root.label);
        }
        EXPECT_EQ(labels, row.labels) << row.home;
        // The home's root comes first in each case, and its path is built from the cleaned home,
        // so dots and a trailing slash don't show up in it.
        EXPECT_EQ(roots.first().rootPath, QDir::cleanPath(QString::fromLatin1(row.home)) +
                                              "/Library/Application Support/com.apple.wallpaper");
        EXPECT_TRUE(roots.first().isRealHomeRoot);
        // The second root exists only when the folders differ. It is the one for the user's
        // folder, and it must not be marked as the real home.
        if (roots.size() == 2) {
            EXPECT_FALSE(roots[1].isRealHomeRoot);
            EXPECT_EQ(roots[1].rootPath, "/Users/me/Library/Application Support/com.apple.wallpaper");
        }
    }
    // The stores' layout below a system root keeps the home apart from /Users/<login>.
    const AerialStorePaths paths(QStringLiteral("/srv/system"));
    const QList<DiagnosticRoot> emulated = WallpaperDiagnosticFacts::diagnosticRoots(paths);
    ASSERT_EQ(emulated.size(), 2);
    // Appending the known tail of each file to its root must give the very path the stores use.
    // The manifest is checked under the first root and the store file under the second.
    EXPECT_EQ(emulated[0].rootPath + "/aerials/manifest/entries.json", paths.modernManifestPath);
    EXPECT_EQ(emulated[1].rootPath + "/Store/Index.plist", paths.wallpaperStorePath);
}

TEST_F(WallpaperStoreAnalysisTest, FileFactsDescribeWhatIsThere)
{
    // A path with nothing behind it still gets a record, with the three flags false. Size,
    // permissions, owner and time are left out instead of being filled with placeholders.
    const QJsonObject absent = WallpaperDiagnosticFacts::fileFacts(path("nothing-here"));
    EXPECT_EQ(keys(absent), (QStringList{"exists", "isDirectory", "isReadable", "path"}));
    EXPECT_FALSE(absent["exists"].toBool() || absent["isDirectory"].toBool() ||
                 absent["isReadable"].toBool());

    // The mode is set explicitly because the mode of a new file depends on the umask of the
    // process running the tests.
    const QString file = writeFile(QStringLiteral("f.txt"), "12345");
    ::chmod(QFile::encodeName(file).constData(), 0644);
    const QJsonObject facts = WallpaperDiagnosticFacts::fileFacts(file);
    EXPECT_EQ(facts["path"].toString(), file);
    EXPECT_TRUE(facts["exists"].toBool() && facts["isReadable"].toBool());
    EXPECT_FALSE(facts["isDirectory"].toBool());
    EXPECT_EQ(facts["sizeBytes"].toInteger(), 5);
    // Only the permission bits are given, as octal digits without a leading zero or the file type.
    EXPECT_EQ(facts["posixPermissions"].toString(), "644");
    // Only the form is checked, whole seconds with a Z for UTC, because the value is the moment
    // the test wrote the file.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                    .match(facts["modifiedAt"].toString())
                    .hasMatch())
        << (facts["modifiedAt"].toString()).toStdString();
    // The names depend on the account running the tests, so it is enough that they are not empty.
    EXPECT_FALSE(facts["owner"].toString().isEmpty());
    EXPECT_FALSE(facts["group"].toString().isEmpty());
    // The key is left out for an ordinary file, not set to false.
    EXPECT_FALSE(facts.contains("isSymbolicLink"));

    const QString folder = makeFolder(QStringLiteral("open"));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const QJsonObject folderFacts = WallpaperDiagnosticFacts::fileFacts(folder);
    EXPECT_TRUE(folderFacts["isDirectory"].toBool());
    EXPECT_EQ(folderFacts["posixPermissions"].toString(), "777");
    // A folder is described without a size.
    EXPECT_FALSE(folderFacts.contains("sizeBytes"));

    const QString link = path("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    // The link is reported as a link, yet the size is that of its target: 5 bytes for "12345". A
    // link's own size would be the length of the path it holds.
    const QJsonObject linkFacts = WallpaperDiagnosticFacts::fileFacts(link);
    EXPECT_TRUE(linkFacts["isSymbolicLink"].toBool());
    EXPECT_EQ(linkFacts["sizeBytes"].toInteger(), 5);
}

// The set of keys depends on the text. Text that isn't a valid URL keeps only its raw form and the
// flag, a web URL adds isFileURL, and a file URL also adds its path and the facts of the file,
// whether or not that file exists.
TEST_F(WallpaperStoreAnalysisTest, UrlFactsByKindOfText)
{
    const QString existing = QUrl::fromLocalFile(writeFile(QStringLiteral("v.mov"), "v")).toString();
    const struct {
        QString raw;
        QStringList keys;
        bool valid;
    } cases[] = {
        {"", {"isValidURL", "raw"}, false},
        {"not a url", {"isValidURL", "raw"}, false},
        {"https://example.com/a/v.mov", {"isFileURL", "isValidURL", "raw"}, true},
        {"file:///missing/v.mov", {"file", "isFileURL", "isValidURL", "path", "raw"}, true},
        {existing, {"file", "isFileURL", "isValidURL", "path", "raw"}, true},
    };
    for (const auto& row : cases) {
        const QJsonObject facts = WallpaperDiagnosticFacts::urlFacts(row.raw);
        EXPECT_EQ(keys(facts), row.keys) << (row.raw).toStdString();
        EXPECT_EQ(facts["raw"].toString(), row.raw);
        EXPECT_EQ(facts["isValidURL"].toBool(), row.valid) << (row.raw).toStdString();
    }
    const QJsonObject missing = WallpaperDiagnosticFacts::urlFacts("file:///missing/v.mov");
    // An absent key would read as false here too. The key lists compared above are what prove that
    // the file facts are present for a missing file.
    EXPECT_FALSE(missing["file"]["exists"].toBool());
    EXPECT_EQ(missing["path"].toString(), "/missing/v.mov");
    const QJsonObject present = WallpaperDiagnosticFacts::urlFacts(existing);
    EXPECT_TRUE(present["file"]["exists"].toBool());
}

// A value of another type is not converted: the id 7 becomes an empty string, not "7". The asset
// has no video URL, yet videoURL is still a record, built from empty text and therefore not valid,
// so readers can rely on its shape.
TEST(WallpaperDiagnosticFactsTests, ManifestAssetFactsTakeOnlyStrings)
{
    const QJsonObject facts = WallpaperDiagnosticFacts::manifestAssetFacts(AerialJSONValue::parse(
        R"({"id":7,"localizedNameKey":"Sea","shotID":"S","previewImage":"https://a/p.jpg"})"));
    EXPECT_EQ(facts["id"].toString(), "");
    EXPECT_EQ(facts["localizedNameKey"].toString(), "Sea");
    EXPECT_EQ(facts["shotID"].toString(), "S");
    EXPECT_FALSE(facts["videoURL"]["isValidURL"].toBool());
    EXPECT_EQ(facts["videoURL"]["raw"].toString(), "");
    EXPECT_FALSE(facts["previewImage"]["isFileURL"].toBool());
}

TEST(WallpaperDiagnosticFactsTests, DuplicateValuesAndMissingMedia)
{
    // Each repeated value is listed once, in sorted order. Here b occurs three times and a twice,
    // which gives a, b; c occurs once and is left out.
    EXPECT_EQ(WallpaperDiagnosticFacts::duplicateValues({"b", "a", "b", "c", "b", "a"}),
              (QStringList{"a", "b"}));
    EXPECT_EQ(WallpaperDiagnosticFacts::duplicateValues({"a", "b", "c"}), QStringList());

    // Builds just the part of an asset record that the media check looks at. The parameters are
    // JSON values and not bools so that a case can pass something of the wrong type.
    const auto record = [](const QJsonValue& video, const QJsonValue& preview) {
        return QJsonObject{{"videoURL", QJsonObject{{"file", QJsonObject{{"exists", video}}}}},
                           {"previewImage", QJsonObject{{"file", QJsonObject{{"exists", preview}}}}}};
    };
    // Media counts as missing only where exists is a real false. The string "no" and the number 0
    // don't count, nor does a web video, which has no file facts, nor a record without any media
    // facts, as for an id that isn't in the manifest.
    const struct {
        const char* name;
        QJsonObject record;
        bool missing;
    } cases[] = {
        {"both exist", record(true, true), false},
        {"video missing", record(false, true), true},
        {"preview missing", record(true, false), true},
        {"not a boolean", record("no", 0), false},
        {"web video, preview exists",
         QJsonObject{{"videoURL", QJsonObject{{"isFileURL", false}}},
                     {"previewImage", QJsonObject{{"file", QJsonObject{{"exists", true}}}}}},
         false},
        {"no media facts", QJsonObject{{"id", "x"}, {"existsInManifest", false}}, false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(WallpaperDiagnosticFacts::isMediaMissing(row.record), row.missing) << row.name;
    }
}

// Runs the two summaries and the consistency report over each pair of files. A broken manifest
// must not affect the store's summary, nor a broken store the manifest's, but either one makes the
// consistency report fail.
TEST_F(WallpaperStoreAnalysisTest, SectionsThatCannotBeDecodedAreFailureRecords)
{
    const QString goodManifest = manifest(systemOnly());
    const QString goodStore = store(QVariantMap{{"AllSpacesAndDisplays", aerialEntry("sys-1")}});
    const QString arrayManifest = writeFile(QStringLiteral("array.json"), "[1, 2]");
    const QString textManifest = writeFile(QStringLiteral("text.json"), "{not json");
    const QString arrayStore = writeFile(QStringLiteral("array.plist"),
                                         PropertyList::toData(QVariantList{1, 2}, PropertyList::Format::xml));
    // Starts with the header of a binary property list, so it is recognizable as one although its
    // body can't be decoded.
    const QString corruptStore = writeFile(QStringLiteral("corrupt.plist"), "bplist00\x01\x02garbage");
    const QString missing = path("missing.json");

    // An expected error is either empty for success, "?" for any message that isn't empty, or text
    // the message must contain. "?" stands where the wording is not pinned. The consistency report
    // words its root errors differently from the summaries, hence a column of its own.
    const struct {
        const char* name;
        QString manifest;
        QString store;
        QString manifestError; // empty: decoded
        QString indexError;
        QString consistencyError;
    } cases[] = {
        {"sound", goodManifest, goodStore, "", "", ""},
        {"missing manifest", missing, goodStore, "missing.json", "", "missing.json"},
        {"manifest array", arrayManifest, goodStore, "Root JSON object is not a dictionary", "",
         "Manifest root JSON object is not a dictionary"},
        {"manifest not JSON", textManifest, goodStore, "?", "", "?"},
        {"store array", goodManifest, arrayStore, "", "Root plist object is not a dictionary",
         "Index plist root object is not a dictionary"},
        {"corrupt store", goodManifest, corruptStore, "", "?", "?"},
        {"both broken: the manifest's error wins", arrayManifest, arrayStore,
         "Root JSON object is not a dictionary", "Root plist object is not a dictionary",
         "Manifest root JSON object is not a dictionary"},
    };
    // A failed section must hold the status and the error and nothing else, so no half-filled
    // results can be taken for real ones.
    const auto check = [](const QJsonObject& section, const char* statusKey, const QString& error,
                          const char* name) {
        if (error.isEmpty()) {
            EXPECT_EQ(section[statusKey].toString(), "success") << name << " " << statusKey;
            return;
        }
        QStringList expected{"error", statusKey};
        // The status key decides the order: decodeStatus sorts before error, but status sorts
        // after it. Without the sort, one of the two kinds of section would never match.
        expected.sort();
        EXPECT_EQ(keys(section), expected) << name;
        EXPECT_EQ(section[statusKey].toString(), "failed") << name;
        EXPECT_FALSE(section["error"].toString().isEmpty()) << name;
        if (error != "?") {
            EXPECT_TRUE(section["error"].toString().contains(error))
                << name << ": " << (section["error"].toString()).toStdString();
        }
    };
    for (const auto& row : cases) {
        check(WallpaperStoreAnalysis::manifestAnalysis(row.manifest), "decodeStatus", row.manifestError,
              row.name);
        check(WallpaperStoreAnalysis::indexAnalysis(row.store), "decodeStatus", row.indexError, row.name);
        // This report names its key status, while the two summaries use decodeStatus.
        check(WallpaperStoreAnalysis::consistencyReport(row.manifest, row.store), "status",
              row.consistencyError, row.name);
    }
}

// The target is a store like the sound one above, so the link alone causes the failure. This
// differs from the file facts, which do describe what a link leads to.
TEST_F(WallpaperStoreAnalysisTest, ALinkedStoreIsNotFollowed)
{
    const QString real = store(QVariantMap{{"SystemDefault", aerialEntry("sys-1")}});
    const QString link = path("linked.plist");
    ASSERT_TRUE(QFile::link(real, link));
    const QJsonObject section = WallpaperStoreAnalysis::indexAnalysis(link);
    EXPECT_EQ(section["decodeStatus"].toString(), "failed");
    EXPECT_TRUE(section["error"].toString().contains("symbolic link"))
        << (section["error"].toString()).toStdString();
}

TEST_F(WallpaperStoreAnalysisTest, ManifestSummaries)
{
    const QByteArray product = productCategory;
    const QByteArray withRepresentative(
        R"({"id":"AE000000-0000-4000-8000-000000000001","representativeAssetID":"v1"})");
    const QByteArray namesNothing(
        R"({"id":"AE000000-0000-4000-8000-000000000001","representativeAssetID":"gone"})");
    // The same category id in lower case. The asset then no longer counts as one of the product's,
    // which the last case of the table relies on.
    const QByteArray otherCase =
        QByteArray(productAsset("v9"))
            .replace("AE000000-0000-4000-8000-000000000001", "ae000000-0000-4000-8000-000000000001");
    // Each row gives a manifest and the summary expected from it. One entry that isn't an object
    // brings the asset count to 0, though the categories are still counted. A representative is
    // reported even if no asset has that id, with the exists flag false. With two product
    // categories the first decides: "gone" is reported although the second names v1.
    const struct {
        const char* name;
        QByteArray json;
        qint64 assets;
        qint64 categories;
        qint64 productAssets;
        bool categoryPresent;
        QString representative;
        bool representativeExists;
        QStringList duplicates;
        // Follows the manifest's order and keeps repeats, so two assets with the id v1 give v1
        // twice here, but only once among the duplicates.
        QStringList productIDs;
    } cases[] = {
        {"system only", systemOnly(), 2, 1, 0, false, "", false, {}, {}},
        {"an asset that is not an object empties the list",
         catalog(systemAsset("sys-1") + ",7", systemCategory),
         0,
         1,
         0,
         false,
         "",
         false,
         {},
         {}},
        {"product assets without their category",
         catalog(systemAsset("sys-1") + "," + productAsset("v1"), systemCategory),
         2,
         1,
         1,
         false,
         "",
         false,
         {},
         {"v1"}},
        {"category without a representative",
         catalog(productAsset("v1"), product),
         1,
         1,
         1,
         true,
         "",
         false,
         {},
         {"v1"}},
        {"representative found",
         catalog(productAsset("v1"), withRepresentative),
         1,
         1,
         1,
         true,
         "v1",
         true,
         {},
         {"v1"}},
        {"representative names no asset",
         catalog(productAsset("v1"), namesNothing),
         1,
         1,
         1,
         true,
         "gone",
         false,
         {},
         {"v1"}},
        {"only the first product category counts",
         catalog(productAsset("v1"), namesNothing + "," + withRepresentative),
         1,
         2,
         1,
         true,
         "gone",
         false,
         {},
         {"v1"}},
        {"repeated ids",
         catalog(productAsset("v1") + "," + systemAsset("s") + "," + productAsset("v1"), product),
         3,
         1,
         2,
         true,
         "",
         false,
         {"v1"},
         {"v1", "v1"}},
        {"category ids compare case-sensitively",
         catalog(otherCase, product),
         1,
         1,
         0,
         true,
         "",
         false,
         {},
         {}},
    };
    for (const auto& row : cases) {
        // Each row writes the same file again, so the summary must be taken before the next row
        // replaces it.
        const QJsonObject section = WallpaperStoreAnalysis::manifestAnalysis(manifest(row.json));
        ASSERT_EQ(section["decodeStatus"].toString(), "success")
            << row.name << (section["error"].toString()).toStdString();
        // The decode status and the eight values read below.
        EXPECT_EQ(section.size(), 9) << row.name;
        EXPECT_EQ(section["assetCount"].toInteger(), row.assets) << row.name;
        EXPECT_EQ(section["categoryCount"].toInteger(), row.categories) << row.name;
        EXPECT_EQ(section["vistrelAssetCount"].toInteger(), row.productAssets) << row.name;
        EXPECT_EQ(section["vistrelCategoryPresent"].toBool(), row.categoryPresent) << row.name;
        EXPECT_EQ(section["vistrelRepresentativeAssetID"].toString(), row.representative) << row.name;
        EXPECT_EQ(section["vistrelRepresentativeAssetExists"].toBool(), row.representativeExists) << row.name;
        EXPECT_EQ(strings(section["duplicateAssetIDs"]), row.duplicates) << row.name;
        QStringList productIDs;
        for (const QJsonValue& asset : section["vistrelAssets"].toArray()) {
            productIDs.append(asset["id"].toString());
            // The keys are the same for each listed asset, and the URLs are records of facts, not
            // plain strings.
            EXPECT_EQ(keys(asset.toObject()),
                      (QStringList{"id", "localizedNameKey", "previewImage", "shotID", "videoURL"}));
        }
        EXPECT_EQ(productIDs, row.productIDs) << row.name;
    }
}

// Uses one store with well-formed and odd entries side by side, to show that an odd entry is
// described in its place and doesn't make the whole decode fail.
TEST_F(WallpaperStoreAnalysisTest, IndexDescribesEveryEntry)
{
    const QByteArray badConfiguration("not a property list");
    // Four choices: one of another provider, the aerial a2, an aerial whose configuration can't be
    // decoded, and one without a provider. That gives 4 choices, 3 providers and 1 asset id.
    const QVariantMap mixed = entryWithChoices(
        {choice("com.apple.wallpaper.choice.image", QByteArray()),
         aerialEntry("a2")["Linked"].toMap()["Content"].toMap()["Choices"].toList().first(),
         choice(aerialProvider, badConfiguration), QVariantMap{{"Configuration", QByteArray()}}});
    const QVariantMap root{
        {"SystemDefault", aerialEntry("a1")},
        {"Displays", QVariantMap{{"D2", mixed},
                                 {"D1", aerialEntry("a1")},
                                 {"D3", QStringLiteral("odd")},
                                 {"D4", QVariantList{QByteArray("secret"), 2}}}},
        {"Spaces", QVariantMap{{"S1", QVariantMap{{"Default", aerialEntry("a3")},
                                                  {"Displays", QVariantMap{{"D1", aerialEntry("a1")}}}}},
                               {"S2", 5}}},
        {"Extra", true}};
    const QJsonObject section = WallpaperStoreAnalysis::indexAnalysis(store(root));
    ASSERT_EQ(section["decodeStatus"].toString(), "success") << (section["error"].toString()).toStdString();
    // The decode status, the top-level keys, the two general entries, and a count and a map each
    // for displays and spaces. The unknown key Extra appears only among the top-level keys.
    EXPECT_EQ(section.size(), 8);
    EXPECT_EQ(strings(section["topLevelKeys"]),
              (QStringList{"Displays", "Extra", "Spaces", "SystemDefault"}));
    // An entry the store doesn't have is still reported, as not present.
    EXPECT_EQ(section["allSpacesAndDisplays"].toObject(), (QJsonObject{{"present", false}}));
    EXPECT_EQ(section["systemDefault"].toObject(), (QJsonObject{{"present", true},
                                                                {"type", "linked"},
                                                                {"choiceCount", 1},
                                                                {"providers", QJsonArray{aerialProvider}},
                                                                {"aerialAssetIDs", QJsonArray{"a1"}}}));
    // The displays that aren't dictionaries are counted as well.
    EXPECT_EQ(section["displayCount"].toInteger(), 4);
    const QJsonObject d2 = section["displays"]["D2"].toObject();
    EXPECT_EQ(d2["choiceCount"].toInteger(), 4);
    EXPECT_EQ(strings(d2["providers"]),
              (QStringList{"com.apple.wallpaper.choice.image", aerialProvider, aerialProvider}));
    EXPECT_EQ(strings(d2["aerialAssetIDs"]), QStringList{"a2"});
    EXPECT_EQ(section["displays"]["D3"].toObject(),
              (QJsonObject{{"present", true}, {"type", "string"}, {"value", "odd"}}));
    // A string is shown with its value, but an array only with its number of elements, so the
    // bytes inside it don't reach the report.
    EXPECT_EQ(section["displays"]["D4"].toObject(),
              (QJsonObject{{"present", true}, {"type", "array"}, {"value", "2 elements"}}));
    EXPECT_EQ(section["spaceCount"].toInteger(), 2);
    const QJsonObject s1 = section["spaces"]["S1"].toObject();
    EXPECT_EQ(strings(s1["keys"]), (QStringList{"Default", "Displays"}));
    EXPECT_EQ(strings(s1["default"]["aerialAssetIDs"]), QStringList{"a3"});
    EXPECT_EQ(s1["displayCount"].toInteger(), 1);
    EXPECT_EQ(strings(s1["displayIDs"]), QStringList{"D1"});
    EXPECT_EQ(strings(s1["displays"]["D1"]["aerialAssetIDs"]), QStringList{"a1"});
    // A space that isn't a dictionary is reduced to its type, without the present flag that a
    // display gets.
    EXPECT_EQ(section["spaces"]["S2"].toObject(), (QJsonObject{{"type", "integer"}}));

    // Every aerial choice with an asset, where it stands; the undecodable one names nothing.
    QStringList references;
    // Takes the decoded root, not a path. Each reference is flattened to location#index=asset to
    // compare them at a glance. The index is the position among all choices of the entry: a2 is
    // the first aerial of D2 but comes after an image, so it is given as 1.
    for (const QJsonValue& reference : WallpaperStoreAnalysis::aerialChoiceReferences(root)) {
        references.append(QStringLiteral("%1#%2=%3")
                              .arg(reference["location"].toString())
                              .arg(reference["choiceIndex"].toInteger())
                              .arg(reference["assetID"].toString()));
    }
    EXPECT_EQ(references, (QStringList{"SystemDefault#0=a1", "Displays.D1#0=a1", "Displays.D2#1=a2",
                                       "Spaces.S1.Default#0=a3", "Spaces.S1.Displays.D1#0=a1"}));
}

// The selection covers each relation once: v1 is selected and has its media, v3 is selected
// without media, v2 is in the manifest but not selected, and gone is selected but not in the
// manifest.
TEST_F(WallpaperStoreAnalysisTest, ConsistencyRelatesTheSelectionToTheManifest)
{
    const QByteArray withMedia = productAssetWithMedia("v1");
    const QString manifestPath = manifest(
        catalog(systemAsset("sys-1") + "," + withMedia + "," + productAsset("v2") + "," + productAsset("v3"),
                systemCategory + "," + productCategory));
    const QVariantMap root{
        {"AllSpacesAndDisplays", aerialEntry("v1")},
        {"SystemDefault", aerialEntry("sys-1")},
        {"Displays",
         QVariantMap{{"D1", aerialEntry("v1")}, {"D2", aerialEntry("gone")}, {"D3", aerialEntry("v3")}}}};
    const QJsonObject report = WallpaperStoreAnalysis::consistencyReport(manifestPath, store(root));
    ASSERT_EQ(report["status"].toString(), "success") << (report["error"].toString()).toStdString();
    EXPECT_EQ(report.size(), 14);
    // References are counted per place, ids only once: v1 is chosen for all spaces and for D1, so
    // five references give four ids, which are sorted.
    EXPECT_EQ(report["selectedReferences"].toArray().size(), 5);
    EXPECT_EQ(strings(report["selectedAssetIDs"]), (QStringList{"gone", "sys-1", "v1", "v3"}));
    EXPECT_EQ(strings(report["manifestVistrelAssetIDs"]), (QStringList{"v1", "v2", "v3"}));
    EXPECT_EQ(strings(report["selectedVistrelAssetIDs"]), (QStringList{"v1", "v3"}));
    EXPECT_EQ(strings(report["selectedAssetIDsMissingFromManifest"]), QStringList{"gone"});
    EXPECT_TRUE(report["selectedAssetMissingFromManifest"].toBool());
    // One selected product asset is enough to keep this false, so v2 being unselected doesn't
    // matter. The flag is for a manifest whose product assets are all unselected.
    EXPECT_FALSE(report["manifestVistrelAssetNotSelected"].toBool());
    // The fixture's other product assets name files that do not exist; the system asset's are web URLs.
    EXPECT_EQ(strings(report["selectedAssetIDsWithMissingMedia"]), QStringList{"v3"});
    EXPECT_TRUE(report["selectedAssetMediaMissing"].toBool());
    EXPECT_EQ(strings(report["manifestVistrelAssetIDsWithMissingMedia"]), (QStringList{"v2", "v3"}));
    EXPECT_TRUE(report["manifestVistrelMediaMissing"].toBool());

    const QJsonArray selected = report["selectedAssets"].toArray();
    ASSERT_EQ(selected.size(), 4);
    // The records follow the sorted ids, so 0 is gone, 1 is sys-1, 2 is v1 and 3 is v3. An id
    // without an asset has only these two keys, so a reader must check existsInManifest before
    // expecting a name or media.
    EXPECT_EQ(selected[0].toObject(), (QJsonObject{{"id", "gone"}, {"existsInManifest", false}}));
    EXPECT_EQ(keys(selected[2].toObject()), (QStringList{"id", "isVistrelAsset", "localizedNameKey",
                                                         "previewImage", "selected", "videoURL"}));
    EXPECT_TRUE(selected[2]["selected"].toBool() && selected[2]["isVistrelAsset"].toBool());
    EXPECT_FALSE(selected[1]["isVistrelAsset"].toBool());
    QStringList productSelection;
    for (const QJsonValue& record : report["manifestVistrelAssets"].toArray()) {
        // A plus marks a selected asset and a minus one that isn't, so order and selection are
        // compared together.
        productSelection.append(record["id"].toString() + (record["selected"].toBool() ? "+" : "-"));
    }
    EXPECT_EQ(productSelection, (QStringList{"v1+", "v2-", "v3+"}));

    // Nothing of the product's selected; and a manifest without product assets is never "not selected".
    const QString systemStore = store(QVariantMap{{"SystemDefault", aerialEntry("sys-1")}});
    const QJsonObject unselected = WallpaperStoreAnalysis::consistencyReport(manifestPath, systemStore);
    EXPECT_TRUE(unselected["manifestVistrelAssetNotSelected"].toBool());
    EXPECT_FALSE(unselected["selectedAssetMissingFromManifest"].toBool());
    for (const QJsonValue& record : unselected["manifestVistrelAssets"].toArray()) {
        EXPECT_FALSE(record["selected"].toBool());
    }
    // Writes over the file that manifestPath names, so this has to stay after the last report that
    // needs the product assets.
    const QJsonObject systemOnlyReport =
        WallpaperStoreAnalysis::consistencyReport(manifest(systemOnly()), systemStore);
    EXPECT_FALSE(systemOnlyReport["manifestVistrelAssetNotSelected"].toBool());
    EXPECT_EQ(systemOnlyReport["manifestVistrelAssets"].toArray().size(), 0);
}

// Both assets have the id v1, and only their names tell them apart. The selection names v1 once,
// so there must be one record, and it must carry the name of the later asset.
TEST_F(WallpaperStoreAnalysisTest, ARepeatedIdIsDescribedByItsLastAsset)
{
    // The replacement works only while the fixture names its asset "Mine". With another name both
    // assets would stay alike and the check for "Last" would fail.
    const QByteArray first = QByteArray(productAsset("v1")).replace("\"Mine\"", "\"First\"");
    const QByteArray last = QByteArray(productAsset("v1")).replace("\"Mine\"", "\"Last\"");
    const QJsonObject report =
        WallpaperStoreAnalysis::consistencyReport(manifest(catalog(first + "," + last, productCategory)),
                                                  store(QVariantMap{{"SystemDefault", aerialEntry("v1")}}));
    ASSERT_EQ(report["selectedAssets"].toArray().size(), 1);
    EXPECT_EQ(report["selectedAssets"][0]["localizedNameKey"].toString(), "Last");
}
