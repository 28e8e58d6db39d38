#include "AerialManifest.h"
#include "AerialStorePaths.h"
#include "AerialTestSupport.h"
#include "Fixtures.h"
#include "ManifestFixtures.h"
#include "TemporaryFolderTest.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    QJsonObject json;
    QString errors;
};

Result runCommand(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VISTREL_AERIAL_COMMAND), arguments);
    process.waitForFinished(60000);
    Result result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

class AerialCommandTest : public TemporaryFolderTest {};

TEST_F(AerialCommandTest, StagesShowsAndClears)
{
    const QString root = path(QStringLiteral("system"));
    const AerialStorePaths paths(root);
    writeBytes(paths.modernManifestPath, ManifestFixtures::systemOnly());
    const QString video = Fixtures::path(QStringLiteral("h264.mp4"));
    const QString thumbnail = Fixtures::path(QStringLiteral("still.png"));

    Result staged =
        runCommand({"stage", "--root", root, "--id", "clip-a", "--title", "Clip A", "--video", video,
                    "--thumbnail", thumbnail, "--id", "clip-b", "--title", "Clip B", "--video", video});
    ASSERT_EQ(staged.exitCode, 0) << staged.errors.toStdString();
    EXPECT_TRUE(staged.json.value(QStringLiteral("changed")).toBool());

    const Result shown = runCommand({"show", "--root", root});
    ASSERT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
    EXPECT_EQ(shown.json.value(QStringLiteral("stagedIds")).toArray(), (QJsonArray{"clip-a", "clip-b"}));
    EXPECT_EQ(
        shown.json.value(QStringLiteral("products")).toArray().at(1).toObject().value("title").toString(),
        QStringLiteral("Clip B"));
    EXPECT_EQ(readBytes(paths.modernThumbnailPath(QStringLiteral("clip-a"))), readBytes(thumbnail));
    EXPECT_TRUE(QImage(paths.modernThumbnailPath(QStringLiteral("clip-b"))).width() > 0);

    const Result cleared = runCommand({"clear", "--root", root});
    ASSERT_EQ(cleared.exitCode, 0) << cleared.errors.toStdString();
    EXPECT_FALSE(QFile::exists(paths.modernVideoPath(QStringLiteral("clip-a"))));
    EXPECT_TRUE(
        runCommand({"show", "--root", root}).json.value(QStringLiteral("products")).toArray().isEmpty());
}

TEST_F(AerialCommandTest, BadInputExitsWithTheErrorText)
{
    const QString root = path(QStringLiteral("system"));
    const AerialStorePaths paths(root);
    writeBytes(paths.modernManifestPath, ManifestFixtures::systemOnly());
    const QString video = Fixtures::path(QStringLiteral("h264.mp4"));
    const struct {
        const char* name;
        QStringList arguments;
        QByteArray manifest;
        QString error;
    } cases[] = {
        {"invalid id",
         {"stage", "--root", root, "--id", ".hidden", "--title", "T", "--video", video},
         {},
         "Invalid identifier \".hidden\": it starts with a dot"},
        {"missing file",
         {"stage", "--root", root, "--id", "a", "--title", "T", "--video", path("none.mov")},
         {},
         "No such file or directory"},
        {"corrupt manifest",
         {"show", "--root", root},
         R"({"assets":{},"categories":[]})",
         "Invalid manifest: Missing or invalid assets array"},
        {"usage", {"stage", "--root", root, "--title", "T"}, {}, "--title must follow --id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.manifest.isEmpty()) {
            writeBytes(paths.modernManifestPath, c.manifest);
        }
        const Result result = runCommand(c.arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.errors.contains(c.error)) << result.errors.toStdString();
    }
}

TEST_F(AerialCommandTest, AnEmptyRootGetsTheSystemStoresOnceAndKeepsADamagedOne)
{
    const QString root = path(QStringLiteral("fresh"));
    const AerialStorePaths paths(root);
    const QString video = Fixtures::path(QStringLiteral("h264.mp4"));
    const QString thumbnail = Fixtures::path(QStringLiteral("still.png"));
    const QStringList stage{"stage",  "--root",  root,  "--id",        "clip-a", "--title",
                            "Clip A", "--video", video, "--thumbnail", thumbnail};

    const Result staged = runCommand(stage);
    ASSERT_EQ(staged.exitCode, 0) << staged.errors.toStdString();
    EXPECT_TRUE(staged.json.value(QStringLiteral("changed")).toBool());
    const Result shown = runCommand({"show", "--root", root});
    ASSERT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
    EXPECT_EQ(shown.json.value(QStringLiteral("stagedIds")).toArray(), QJsonArray{"clip-a"});

    // The stores the system reads: a manifest with its own category beside the product's, and the
    // wallpaper store showing the default desktop choice.
    const AerialManifest manifest = AerialManifest::decode(readBytes(paths.modernManifestPath));
    EXPECT_EQ(manifest.categories.size(), 2);
    const QVariantMap store = PropertyList::fromData(readBytes(paths.wallpaperStorePath)).toMap();
    EXPECT_EQ(store.value("AllSpacesAndDisplays").toMap().value("Type"), "desktop");
    EXPECT_TRUE(store.value("Displays").toMap().isEmpty());
    for (const QString& folder : {paths.legacyVideosPath, paths.legacySnapshotsPath}) {
        EXPECT_EQ(QFileInfo(folder).permissions() & QFile::WriteGroup, QFile::WriteGroup)
            << folder.toStdString();
    }
    EXPECT_TRUE(QFileInfo(paths.legacyManifestPath).permissions() & QFile::WriteGroup);

    const QByteArray manifestBytes = readBytes(paths.modernManifestPath);
    const QByteArray storeBytes = readBytes(paths.wallpaperStorePath);
    const Result again = runCommand(stage);
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_FALSE(again.json.value(QStringLiteral("changed")).toBool());
    EXPECT_EQ(readBytes(paths.modernManifestPath), manifestBytes);
    EXPECT_EQ(readBytes(paths.wallpaperStorePath), storeBytes);

    const QByteArray damaged = R"({"assets": [)";
    writeBytes(paths.modernManifestPath, damaged);
    const Result refused = runCommand(stage);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(readBytes(paths.modernManifestPath), damaged);
}
