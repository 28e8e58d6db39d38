#include "AerialConstants.h"
#include "AerialError.h"
#include "AerialIdentifiers.h"
#include "AerialManifest.h"
#include "DecodingError.h"
#include "ManifestFixtures.h"
#include "ModernAerialManifestEditor.h"

#include <gtest/gtest.h>

using namespace ManifestFixtures;

namespace {

struct CatalogCase {
    const char* name;
    QByteArray json;
    bool typedReadable;
    bool structurallySound;
    int productAssets;
    bool productCategory;
};

std::vector<CatalogCase> catalogCases()
{
    return {
        {"system only", systemOnly(), true, true, 0, false},
        {"with product entries",
         catalog(systemAsset("sys-1") + "," + productAsset("v1") + "," + productAsset("v2"),
                 systemCategory + "," + productCategory),
         true, true, 2, true},
        {"two product categories",
         catalog(systemAsset("sys-1") + "," + productAsset("v1"),
                 productCategory + "," + systemCategory + "," + productCategory),
         true, true, 1, true},
        {"unknown members",
         catalog(systemAsset("sys-1", R"(,"url-4K-HDR":"https://a/h.mov","shotVersion":1.10)"),
                 R"({"id":"C1","futureFlag":true,"subcategories":[]})", R"(,"generation":{"n":[1,2]})"),
         true, true, 0, false},
        {"nested variants with null and arrays",
         catalog(
             systemAsset(
                 "sys-1",
                 R"(,"variant":{"a":[1,2.50,null,"x"],"b":{"c":{"d":null}},"t":true,"n":3},"videoGravity":"fill")"),
             systemCategory),
         true, true, 0, false},
        {"missing shotID",
         catalog(QByteArray(systemAsset("sys-1")).replace(R"("shotID":"SHOT_sys-1",)", ""), systemCategory),
         false, true, 0, false},
        {"invalid JSON", QByteArray(R"({"assets":[)"), false, false, 0, false},
    };
}

} // namespace

TEST(AerialManifestTests, CatalogTableReadsWritesAndReadsBackEqual)
{
    for (const CatalogCase& c : catalogCases()) {
        SCOPED_TRACE(c.name);
        if (c.typedReadable) {
            const AerialManifest manifest = AerialManifest::decode(c.json);
            const AerialManifest again = AerialManifest::decode(manifest.encode());
            EXPECT_EQ(again, manifest);
            EXPECT_EQ(manifest.assetsInCategory(AerialConstants::productCategoryID).size(), c.productAssets);
        } else {
            EXPECT_THROW(AerialManifest::decode(c.json), DecodingError);
        }
        if (!c.structurallySound) {
            EXPECT_ANY_THROW(ModernAerialManifestEditor::summary(c.json, AerialConstants::productCategoryID));
            continue;
        }
        const auto summary = ModernAerialManifestEditor::summary(c.json, AerialConstants::productCategoryID);
        EXPECT_EQ(summary.vistrelAssetCount, c.productAssets);
        EXPECT_EQ(summary.hasVistrelCategory, c.productCategory);

        // The lossless merge with nothing of the product's keeps every system member as it was.
        const QByteArray merged = ModernAerialManifestEditor::mergedCatalog(
            c.json, {}, std::nullopt, AerialConstants::productCategoryID);
        AerialJSONValue original = AerialJSONValue::parse(c.json);
        const AerialJSONValue result = AerialJSONValue::parse(merged);
        for (const char* array : {"assets", "categories"}) {
            AerialJSONValue::Array kept;
            for (const AerialJSONValue& entry : original.find(QLatin1String(array))->elements()) {
                const bool product =
                    QByteArray(array) == "assets"
                        ? entry.find(QStringLiteral("categories"))->elements().front().toString() ==
                              AerialConstants::productCategoryID
                        : entry.find(QStringLiteral("id"))->toString() == AerialConstants::productCategoryID;
                if (!product) {
                    kept.push_back(entry);
                }
            }
            original.set(QLatin1String(array), AerialJSONValue(kept));
        }
        EXPECT_EQ(result, original);
        // Numbers carried over are written back as they were read.
        EXPECT_EQ(c.json.contains("2.50"), merged.contains("2.50"));
        EXPECT_EQ(c.json.contains("1.10"), merged.contains("1.10"));
    }
}

TEST(AerialManifestTests, TypedModelFillsDefaultsAndDropsUnknownMembersOutsideVariant)
{
    const AerialManifest manifest = AerialManifest::decode(catalog(
        systemAsset("sys-1", R"(,"url-4K-HDR":"h","variant":{"a":[1,2.5,null],"b":{"c":null},"t":true})"),
        R"({"id":"C1","subcategories":[{"id":"S1"},{"id":"S2","combineVariants":false}]},{"id":"C2"})",
        R"(,"extraRoot":1)"));
    const QByteArray written = manifest.encode();
    EXPECT_FALSE(written.contains("url-4K-HDR"));
    EXPECT_FALSE(written.contains("extraRoot"));
    const AerialJSONValue root = AerialJSONValue::parse(written);
    const AerialJSONValue& bare = root.find(QStringLiteral("categories"))->elements().at(1);
    EXPECT_EQ(*bare.find(QStringLiteral("previewImage")), AerialJSONValue(""));
    EXPECT_EQ(*bare.find(QStringLiteral("localizedNameKey")), AerialJSONValue(""));
    EXPECT_EQ(*bare.find(QStringLiteral("subcategories")), AerialJSONValue::array());
    const auto& subs = root.find(QStringLiteral("categories"))
                           ->elements()
                           .at(0)
                           .find(QStringLiteral("subcategories"))
                           ->elements();
    EXPECT_FALSE(subs.at(0).contains(QStringLiteral("combineVariants")));
    EXPECT_EQ(*subs.at(1).find(QStringLiteral("combineVariants")), AerialJSONValue(false));

    const AerialJSONValue& asset = root.find(QStringLiteral("assets"))->elements().at(0);
    EXPECT_EQ(asset.members().at(0).first, QStringLiteral("url-4K-SDR-240FPS"));
    EXPECT_EQ(asset.members().at(1).first, QStringLiteral("localizedNameKey"));
    const AerialJSONValue& variant = *asset.find(QStringLiteral("variant"));
    EXPECT_EQ(variant.find(QStringLiteral("a"))->elements().at(0).kind(), AerialJSONValue::Kind::integer);
    EXPECT_EQ(variant.find(QStringLiteral("a"))->elements().at(1).kind(), AerialJSONValue::Kind::double_);
    EXPECT_TRUE(variant.find(QStringLiteral("a"))->elements().at(2).isNull());
    EXPECT_TRUE(variant.find(QStringLiteral("b"))->find(QStringLiteral("c"))->isNull());
    EXPECT_EQ(variant.find(QStringLiteral("t"))->kind(), AerialJSONValue::Kind::boolean);
    EXPECT_FALSE(written.contains("\\/"));
}

TEST(AerialManifestTests, JsonReaderRefusesMalformedText)
{
    for (const char* text : {"", "{", "[1,]", "{\"a\":01}", "\"\\x\"", "\"\xff\"", "{\"a\" 1}", "nul", "1 2",
                             "\"\\ud800\"", "{\"preferredOrder\":1e400}", "-1e400", "1e-400"}) {
        EXPECT_THROW(AerialJSONValue::parse(QByteArray(text)), DecodingError) << text;
    }
    EXPECT_EQ(AerialJSONValue::parse("\"\\u00e9\\ud83d\\ude00/\"").toString(), QStringLiteral("é😀/"));
    EXPECT_EQ(AerialJSONValue::parse("12345678901234567890").toPrettyJson(),
              QByteArray("12345678901234567890"));
}

TEST(AerialManifestTests, ShotIdentifiers)
{
    const struct {
        QString id;
        QString shot;
    } cases[] = {
        {QStringLiteral("abc-123"), QStringLiteral("CUSTOM_ABC_123")},
        {QStringLiteral("__x__"), QStringLiteral("CUSTOM_X")},
        {QStringLiteral("---"), QStringLiteral("CUSTOM_VISTREL")},
        {QString(), QStringLiteral("CUSTOM_VISTREL")},
        {QString(60, QLatin1Char('a')), QStringLiteral("CUSTOM_") + QString(48, QLatin1Char('A'))},
        {QString(47, QLatin1Char('a')) + QStringLiteral("-b"),
         QStringLiteral("CUSTOM_") + QString(47, QLatin1Char('A')) + QStringLiteral("_")},
        {QStringLiteral("straße"), QStringLiteral("CUSTOM_STRASSE")},
        // The cut counts characters, not UTF-16 units: a letter outside the basic plane is one.
        {QStringLiteral("\U0001D400").repeated(60),
         QStringLiteral("CUSTOM_") + QStringLiteral("\U0001D400").repeated(48)},
        {QStringLiteral("\u00E9").repeated(60),
         QStringLiteral("CUSTOM_") + QStringLiteral("\u00C9").repeated(48)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(customAerialShotID(c.id), c.shot) << c.id.toStdString();
    }
}

TEST(AerialManifestTests, IdentifierListsAndErrorTexts)
{
    EXPECT_EQ(aerialIDListDescription(QStringList{QStringLiteral("b"), QStringLiteral("a")}),
              QStringLiteral("a, b"));
    EXPECT_EQ(aerialIDListDescription(QSet<QString>()), QStringLiteral("none"));
    EXPECT_EQ(AerialError::invalidManifest(QStringLiteral("x")).localizedDescription(),
              QStringLiteral("Invalid manifest: x"));
    EXPECT_EQ(AerialError(AerialError::Kind::maxWallpapersReached).localizedDescription(),
              QStringLiteral("Maximum of 8 custom wallpapers reached"));
    EXPECT_EQ(AerialError(AerialError::Kind::daemonUnavailable).localizedDescription(),
              QStringLiteral("Daemon not available for privileged operations"));
}
