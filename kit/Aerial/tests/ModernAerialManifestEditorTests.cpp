/*
 * Checks the manifest editor on byte strings in memory, without files or a manager. The tests go
 * from the parts to the whole: finding resource paths in a binary, reading and comparing their
 * generations, refusing malformed catalogs, merging, and deciding whether a local catalog is
 * outdated. The last table combines these into the choice between the local and the bundled
 * catalog. Most tests are tables whose rows carry a name or input that is printed on failure.
 */
#include "AerialConstants.h"
#include "AerialError.h"
#include "ManifestFixtures.h"
#include "ModernAerialManifestEditor.h"

#include <gtest/gtest.h>

using Editor = ModernAerialManifestEditor;
using namespace ManifestFixtures;

namespace {

// Imitates an executable: a short binary header, then each text followed by three NUL bytes, so
// that a search has to work across NULs.
QByteArray blob(std::initializer_list<const char*> strings)
{
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and E is one. The length 7 is given because the header contains NULs, at which the
    // constructor would otherwise stop.
    QByteArray bytes("\x7f"
                     "ELF\0\0\x01",
                     7);
    for (const char* text : strings) {
        bytes += QByteArray(text) + QByteArray(3, '\0');
    }
    return bytes;
}

// Returns the bare message, without the "Invalid manifest: " that the localized description puts
// in front. An empty result means nothing was thrown; other exception types pass through and fail
// the test.
QString failure(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AerialError& error) {
        return error.message();
    }
    return {};
}

// The two paths differ in generation, with p1 older than p2, and the tables below rely on that
// order.
const QString p1 = QStringLiteral("/aerials/resources-26-1-3.tar");
const QString p2 = QStringLiteral("/aerials/resources-26-2-0.tar");

} // namespace

TEST(ModernAerialManifestEditorTests, TrustedResourcePathsAmongNulBytes)
{
    EXPECT_TRUE(Editor::trustedResourcePaths(blob({"no urls here", "https://host/other.tar"})).isEmpty());
    EXPECT_EQ(Editor::trustedResourcePaths(blob({"https://a.example/aerials/resources-26-1-3.tar"})),
              QSet<QString>{p1});
    // The host is dropped and the result is a set, so three URLs give two paths: the first two
    // differ only in their host.
    EXPECT_EQ(Editor::trustedResourcePaths(blob({"https://a.example/aerials/resources-26-1-3.tar",
                                                 "https://b.example/aerials/resources-26-1-3.tar",
                                                 "https://a.example/aerials/resources-26-2-0.tar"})),
              (QSet<QString>{p1, p2}));
    // Separate strings never join into one match; trailing text after ".tar" does not matter.
    QByteArray joined = QByteArray("https://a.example/x") + '\0' + "/resources-1-2-3.tar";
    EXPECT_TRUE(Editor::trustedResourcePaths(joined).isEmpty());
    // Quotes and spaces end a match, so two URLs inside one run of text are found separately.
    EXPECT_EQ(
        Editor::trustedResourcePaths(
            "\"https://h/r/resources-1-2-3.tar.gz\" 'https://h/s/resources-4-5-6.tar'"),
        (QSet<QString>{QStringLiteral("/r/resources-1-2-3.tar"), QStringLiteral("/s/resources-4-5-6.tar")}));
}

// A generation needs exactly three numbers and a .tar name. A word between the numbers and a
// trailing slash are ignored, while two or four numbers give no generation at all.
TEST(ModernAerialManifestEditorTests, ResourceGenerations)
{
    const struct {
        const char* path;
        std::optional<Editor::Generation> generation;
    } cases[] = {
        {"/x/resources-26-1-3.tar", Editor::Generation{26, 1, 3}},
        {"/x/resources-26-beta-1-3.tar", Editor::Generation{26, 1, 3}},
        {"/x/resources-26-1-3.tar/", Editor::Generation{26, 1, 3}},
        {"/x/resources-26-1.tar", std::nullopt},
        {"/x/resources-1-2-3-4.tar", std::nullopt},
        {"/x/resources-26-1-3", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Editor::resourceGeneration(QLatin1String(c.path)), c.generation) << c.path;
    }
    // Compared from the left: 26 equals 26, then 2 against 1 decides, and the smaller last number
    // of p2 no longer counts.
    EXPECT_EQ(Editor::compareResourceGenerations(p2, p1), 1);
    EXPECT_EQ(Editor::compareResourceGenerations(p1, p2), -1);
    EXPECT_EQ(Editor::compareResourceGenerations(p1, p1), 0);
    // A path without a generation gives no answer instead of 0, so callers can't mistake "unknown"
    // for "equal".
    EXPECT_EQ(Editor::compareResourceGenerations(p1, QStringLiteral("/x/other.tar")), std::nullopt);
}

TEST(ModernAerialManifestEditorTests, StructureMessages)
{
    // The summary needs this id to tell product entries from system ones; the rows fail on
    // structure whatever its value.
    const QString id = AerialConstants::productCategoryID;
    const struct {
        QByteArray json;
        const char* message;
    } cases[] = {
        {"[1]", "Root JSON value is not an object"},
        {R"({"assets":{},"categories":[]})", "Missing or invalid assets array"},
        {R"({"assets":[]})", "Missing or invalid categories array"},
        {R"({"assets":[{"id":"a"}],"categories":[]})",
         "Asset entry is missing its structural id or categories fields"},
        {R"({"assets":[],"categories":[{"name":"x"}]})", "Category entry is missing its structural id field"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure([&] { Editor::summary(c.json, id); }), QLatin1String(c.message))
            << c.json.constData();
    }
    // The merge carries an entry the summary refuses over unchanged.
    const QByteArray odd = R"({"assets":[{"id":"a"},7],"categories":[{"id":"C1"}]})";
    // No assets and no category are added, so any difference would come from the merge dropping or
    // altering the odd entries, an asset without categories and a bare number.
    const QByteArray merged = Editor::mergedCatalog(odd, {}, std::nullopt, id);
    // Parsed values are compared, so the layout of the written text may differ.
    EXPECT_EQ(AerialJSONValue::parse(merged), AerialJSONValue::parse(odd));
}

TEST(ModernAerialManifestEditorTests, MergeAppendsProductEntriesAfterSystemOnes)
{
    // The product entries come first on purpose. The merge has to remove the old one and put the
    // new one behind the system entries, not reuse its place.
    const QByteArray base =
        catalog(productAsset("old") + "," + systemAsset("sys-1"), productCategory + "," + systemCategory);
    AerialAsset asset;
    asset.id = QStringLiteral("new");
    asset.categories = {AerialConstants::productCategoryID};
    AerialCategory category;
    category.id = AerialConstants::productCategoryID;
    const AerialJSONValue merged = AerialJSONValue::parse(
        Editor::mergedCatalog(base, {asset}, category, AerialConstants::productCategoryID));
    const auto& assets = merged.find(QStringLiteral("assets"))->elements();
    // Two and not three: "old" is gone although the new asset has a different id.
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].find(QStringLiteral("id"))->toString(), QStringLiteral("sys-1"));
    EXPECT_EQ(assets[1].find(QStringLiteral("id"))->toString(), QStringLiteral("new"));
    const auto& categories = merged.find(QStringLiteral("categories"))->elements();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[1].find(QStringLiteral("id"))->toString(), AerialConstants::productCategoryID);
}

// The comparison runs one way. Everything the bundled catalog says about the system must be in the
// local one unchanged, while additional system assets and product entries there do not matter.
TEST(ModernAerialManifestEditorTests, RebaseTest)
{
    const QString id = AerialConstants::productCategoryID;
    const QByteArray bundled = systemOnly();
    // The version rows edit a copy of the fixture text. 5 instead of 4 calls for a rebase, but 4.0
    // does not, because numbers are compared by value and not by spelling.
    const struct {
        const char* name;
        QByteArray local;
        bool needsRebase;
    } cases[] = {
        {"same", systemOnly(), false},
        {"extra local system asset and product entries",
         catalog(systemAsset("sys-1") + "," + systemAsset("sys-2") + "," + systemAsset("sys-9") + "," +
                     productAsset("v"),
                 systemCategory + "," + productCategory),
         false},
        {"lacks a system asset", catalog(systemAsset("sys-1"), systemCategory), true},
        {"changed member",
         catalog(systemAsset("sys-1") + "," + systemAsset("sys-2", R"(,"group":"g")"), systemCategory), true},
        {"other version", QByteArray(systemOnly()).replace("\"version\":4", "\"version\":5"), true},
        {"same numbers written differently",
         QByteArray(systemOnly()).replace("\"version\":4", "\"version\":4.0"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Editor::localCatalogNeedsRebase(c.local, bundled, id), c.needsRebase) << c.name;
    }
}

// Two questions decide: does the marker name the current path, and if not, or if the local catalog
// is unusable, does the extension name it. The bundled catalog is chosen only when the extension
// matches the current path, so it never gets the label of another generation.
TEST(ModernAerialManifestEditorTests, CatalogDecisionTable)
{
    const QString id = AerialConstants::productCategoryID;
    const QByteArray bundled = systemOnly();
    // Lacks the second system asset, so it needs a rebase even when the marker is right.
    const QByteArray staleLocal = catalog(systemAsset("sys-1"), systemCategory);
    // The message ends with the current path, which is p1 in each row that expects it.
    const QString inProgress = QStringLiteral("Apple's aerial catalog update is still in progress; refusing "
                                              "to label the bundled fallback as ") +
                               p1;
    const QString disagree = QStringLiteral("Apple's installed aerial extension and resource preference "
                                            "disagree; waiting for the OS update to settle");
    using Base = Editor::CatalogBase;
    const struct {
        const char* name;
        // No value means there is no local catalog; a value that does not parse, such as "{", is a
        // separate case with the same consequence.
        std::optional<QByteArray> local;
        std::optional<QString> marker;
        std::optional<QString> current;
        QString extension;
        // A row without a decision expects an error with the message below. The last member is
        // true in the rows whose marker is absent or names another path.
        std::optional<Editor::CatalogDecision> decision;
        QString message;
    } cases[] = {
        {"no current path", bundled, p1, std::nullopt, p1, std::nullopt,
         QStringLiteral(
             "Apple's current aerial resource URL is unavailable; waiting for the system catalog to settle")},
        {"no marker, extension matches",
         bundled,
         std::nullopt,
         p1,
         p1,
         Editor::CatalogDecision{Base::bundled, p1, true},
         {}},
        {"old marker, extension matches",
         bundled,
         p2,
         p1,
         p1,
         Editor::CatalogDecision{Base::bundled, p1, true},
         {}},
        {"old marker, extension differs", bundled, p2, p1, p2, std::nullopt, inProgress},
        {"marker, no local", std::nullopt, p1, p1, p1, Editor::CatalogDecision{Base::bundled, p1, false}, {}},
        {"marker, unusable local, extension differs", QByteArray("{"), p1, p1, p2, std::nullopt, inProgress},
        {"marker with newline, local current",
         bundled,
         p1 + "\n",
         p1 + " ",
         p1,
         Editor::CatalogDecision{Base::local, p1, false},
         {}},
        {"marker, local stale",
         staleLocal,
         p1,
         p1,
         p1,
         Editor::CatalogDecision{Base::bundled, p1, false},
         {}},
        {"marker, newer current than extension",
         bundled,
         p2,
         p2,
         p1,
         Editor::CatalogDecision{Base::local, p2, false},
         {}},
        {"marker, older current than extension", bundled, p1, p1, p2, std::nullopt, disagree},
        {"marker, unparsable extension", bundled, p1, p1, QStringLiteral("/x/other.tar"), std::nullopt,
         disagree},
    };
    // In the last rows the marker matches and the local catalog is current, so the extension's
    // generation decides: older than the current path keeps the local catalog, newer or unreadable
    // is refused. Whitespace around the marker or the current path does not count as a difference.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.decision) {
            EXPECT_EQ(Editor::catalogDecision(c.local, bundled, c.marker, c.current, c.extension, id),
                      *c.decision);
        } else {
            // If a decision came back instead of an error, the text would be empty and the
            // comparison would fail.
            EXPECT_EQ(failure([&] {
                          Editor::catalogDecision(c.local, bundled, c.marker, c.current, c.extension, id);
                      }),
                      c.message);
        }
    }
}
