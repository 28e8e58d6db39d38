#include "Bundle.h"

#include "BuildConfiguration.h"
#include "DecodingError.h"
#include "TemporaryFolderTest.h"

#include <QHash>
#include <QJsonDocument>

namespace {

class BundleTest : public TemporaryFolderTest {
protected:
    QString makeBundle(const QByteArray& dictionaryBody)
    {
        writeFile(QStringLiteral("Test.app/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictionaryBody +
                      "</dict></plist>");
        return path(QStringLiteral("Test.app"));
    }
};

} // namespace

TEST_F(BundleTest, ReadsIdentifierVersionAndBuild)
{
    const Bundle bundle(makeBundle("<key>CFBundleIdentifier</key><string>com.norvane.Test</string>"
                                   "<key>CFBundleShortVersionString</key><string>1.2</string>"
                                   "<key>CFBundleVersion</key><string>118</string>"
                                   "<key>CFBundleName</key><string>Test</string>"));
    const Bundle::Info info = bundle.info();
    EXPECT_EQ(info, (Bundle::Info{QStringLiteral("com.norvane.Test"), QStringLiteral("1.2"), QStringLiteral("118")}));
    EXPECT_EQ(info.versionDescription(), QStringLiteral("1.2 (118)"));
    EXPECT_EQ(info.debugDescription(), QStringLiteral("Bundle ID com.norvane.Test, Version 1.2, Build 118"));
    EXPECT_EQ(bundle.bundleName(), QStringLiteral("Test"));
}

TEST_F(BundleTest, MissingOrMistypedEntriesAreMissingFields)
{
    const Bundle empty(path(QStringLiteral("Nothing.app")));
    EXPECT_EQ(empty.info(), Bundle::Info{});
    EXPECT_EQ(empty.info().debugDescription(), QStringLiteral("Bundle ID -, Version -, Build -"));
    EXPECT_EQ(empty.info().versionDescription(), QStringLiteral("- (-)"));
    EXPECT_EQ(empty.bundleName(), std::nullopt);

    const Bundle numeric(makeBundle("<key>CFBundleVersion</key><integer>7</integer>"));
    EXPECT_EQ(numeric.info().build, std::nullopt);
    EXPECT_EQ(numeric.bundleName(), std::nullopt);

    writeFile(QStringLiteral("Broken.app/Contents/Info.plist"), "<plist><dict><key>");
    EXPECT_EQ(Bundle(path(QStringLiteral("Broken.app"))).info(), Bundle::Info{});
}

TEST_F(BundleTest, FindsTheBundleOfAnExecutable)
{
    EXPECT_EQ(Bundle::containing(QStringLiteral("/opt/Vistrel.app/Contents/MacOS/Vistrel")).bundlePath(),
              QStringLiteral("/opt/Vistrel.app"));
    EXPECT_EQ(Bundle::containing(QStringLiteral("/usr/bin/tool")).bundlePath(), QStringLiteral("/usr/bin"));
}

TEST(BundleInfo, CodingWritesOnlyPresentFields)
{
    const Bundle::Info onlyId{QStringLiteral("com.norvane.VistrelWallpaper"), std::nullopt, std::nullopt};
    const QJsonObject json = onlyId.toJson();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact), "{\"id\":\"com.norvane.VistrelWallpaper\"}");
    EXPECT_EQ(Bundle::Info::fromJson(json), onlyId);
    EXPECT_EQ(Bundle::Info::fromJson(QJsonObject{}), Bundle::Info{});
    EXPECT_EQ(Bundle::Info::fromJson(QJsonObject{{"version", QJsonValue::Null}, {"other", 3}}), Bundle::Info{});
    EXPECT_THROW(Bundle::Info::fromJson(QJsonObject{{"build", 118}}), DecodingError);
}

TEST(BundleInfo, EmptyAndMissingDiffer)
{
    const Bundle::Info missing{};
    const Bundle::Info empty{std::nullopt, QString(), std::nullopt};
    EXPECT_NE(missing, empty);
    EXPECT_NE(qHash(missing), qHash(empty));
    EXPECT_EQ(qHash(empty), qHash(Bundle::Info{std::nullopt, QString(), std::nullopt}));
}

TEST(BuildConfigurationTest, DebugBuildsCarryASuffixAndReleaseBuildsNone)
{
    EXPECT_EQ(suffix(BuildConfiguration::_debug), QStringLiteral("-debug"));
    EXPECT_TRUE(suffix(BuildConfiguration::_release).isEmpty());
}
