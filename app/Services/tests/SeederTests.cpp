#include "BundledDefaultVistrelSeeder.h"
#include "DecodingError.h"
#include "FileChecksum.h"
#include "Fixtures.h"
#include "Library.h"
#include "ServicesTest.h"
#include "Vistrel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString id = bundledDefaultVistrelID;

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class SeederTest : public ServicesTest {
public:
    using TemporaryFolderTest::path;
    using TemporaryFolderTest::writeFile;

    SeederTest() : library_(dataStore(), &alerts_)
    {
        preferences_.set(BundledDefaultVistrelSeeder::removedDefaultVistrelIds(), {});
    }

    QJsonObject manifest() const
    {
        return {{"id", id},
                {"title", "Petals"},
                {"details", "Drifting"},
                {"categoryIdentifier", "abstract"},
                {"type", "video"},
                {"appVersion", "3"},
                {"version", 2},
                {"checksum", "abc"},
                {"sourceChecksum", "def"},
                {"duration", 6.5},
                {"fileSize", 1234},
                {"bitrate", 800},
                {"width", 1920},
                {"height", 1080},
                {"thumbnailTimestamp", 1.5},
                {"contentRating", "none"},
                {"linkTitle", "Site"},
                {"linkURL", "https://example.org"},
                {"keywords", QJsonArray{"a", "b"}},
                {"tags", QJsonArray{"t"}},
                {"createdAt", "2024-05-01T12:00:00Z"},
                {"files", QJsonObject{{"asset", "v.mov"},
                                      {"largeThumbnail", "large.heic"},
                                      {"preview", "p.mov"},
                                      {"largePreview", "pl.mov"}}}};
    }

    // The bundle's resources: the manifest and media in `folder` ("petals/" or "").
    void writeBundle(const QJsonObject& manifest, const QString& folder = QStringLiteral("petals/"))
    {
        const QString resources = QStringLiteral("Vistrel.app/Contents/Resources/") + folder;
        writeFile(resources + id + QStringLiteral("-manifest.json"), QJsonDocument(manifest).toJson());
        writeFile(resources + QStringLiteral("v.mov"), "video bytes");
        QFile::copy(Fixtures::path(QStringLiteral("still.heic")),
                    path(resources + QStringLiteral("large.heic")));
        writeFile(resources + QStringLiteral("p.mov"), "preview");
        writeFile(resources + QStringLiteral("pl.mov"), "large preview");
    }

    BundledDefaultVistrelSeeder seeder()
    {
        return {library_, preferences_, Bundle(path(QStringLiteral("Vistrel.app")))};
    }
    void seed() { seeder().seed(); }
    QString seedError()
    {
        try {
            seed();
            return {};
        } catch (const Error& error) {
            return error.localizedDescription();
        }
    }
    QString installed(const QString& suffix) const
    {
        return QDir(library_.thumbnailsUrl()).filePath(id + suffix);
    }
    QStringList libraryFiles() const
    {
        QStringList files = QDir(library_.thumbnailsUrl()).entryList(QDir::Files | QDir::Hidden);
        files.append(QDir(library_.assetsUrl()).entryList(QDir::Files | QDir::Hidden));
        return files;
    }
    Vistrel* entity() { return library_.fetchVistrel(id); }

    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    Library library_;
    std::optional<QDateTime> insertedAt;
    QDateTime previewTime;
};

TEST_F(SeederTest, seedsFilesAndEntityOnceThenFindsThemInPlace)
{
    writeBundle(manifest());
    seed();
    EXPECT_EQ(contents(library_.assetURL(id)), QByteArray("video bytes"));
    EXPECT_EQ(contents(installed(QStringLiteral("-preview.mov"))), QByteArray("preview"));
    EXPECT_EQ(contents(installed(QStringLiteral("-preview-large.mov"))), QByteArray("large preview"));
    EXPECT_EQ(QImage(installed(QStringLiteral(".heic"))).size(), QSize(640, 400))
        << "made from the large thumbnail";
    Vistrel* e = entity();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title(), QStringLiteral("Petals"));
    EXPECT_EQ(e->keywords(), QStringLiteral("a,b"));
    EXPECT_EQ(e->createdAt(), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    EXPECT_FALSE(e->modifiedAt().has_value());
    EXPECT_EQ(logLines(QStringLiteral("Seeded bundled default Vistrel ") + id).size(), 1);

    QSignalSpy saves(&dataStore().context(), &ManagedObjectContext::didSave);
    const QDateTime written = QFileInfo(library_.assetURL(id)).lastModified();
    seed();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(QFileInfo(library_.assetURL(id)).lastModified(), written);
    EXPECT_EQ(logLines(QStringLiteral("Bundled default Vistrel %1 already seeded").arg(id)).size(), 1);
}

struct SeedCase {
    const char* name;
    std::function<void(SeederTest&)> arrange;
    QString error;
    std::function<void(SeederTest&)> check;
};

QList<SeedCase> seedCases()
{
    return {
        {"removedByTheUser",
         [](SeederTest& t) { t.seeder().recordUserRemoval(); },
         {},
         [](SeederTest& t) {
             EXPECT_TRUE(t.libraryFiles().isEmpty());
             EXPECT_EQ(
                 t.logLines(QStringLiteral("Skipping bundled default Vistrel seed because user removed it"))
                     .size(),
                 1);
         }},
        {"lowerCaseId",
         [](SeederTest& t) {
             QJsonObject m = t.manifest();
             m["id"] = id.toLower();
             t.writeBundle(m);
         },
         QStringLiteral("Bundled default Vistrel manifest has unexpected id ") + id.toLower(),
         [](SeederTest& t) { EXPECT_TRUE(t.libraryFiles().isEmpty()); }},
        {"topLevelResources",
         [](SeederTest& t) { t.writeBundle(t.manifest(), QString()); },
         {},
         [](SeederTest& t) { EXPECT_TRUE(t.entity()); }},
        {"previewMissing",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             QFile::remove(t.path(QStringLiteral("Vistrel.app/Contents/Resources/petals/p.mov")));
         },
         QStringLiteral("Missing bundled default Vistrel resource petals/p.mov"),
         [](SeederTest& t) { EXPECT_TRUE(t.libraryFiles().isEmpty()); }},
        {"noManifest", [](SeederTest&) {}, QStringLiteral("Missing bundled default Vistrel manifest"),
         [](SeederTest&) {}},
        {"missingRequiredKey",
         [](SeederTest& t) {
             QJsonObject m = t.manifest();
             m.remove("linkURL");
             t.writeBundle(m);
         },
         QStringLiteral("*"), [](SeederTest& t) { EXPECT_TRUE(t.libraryFiles().isEmpty()); }},
        {"fractionalOrAbsentDates",
         [](SeederTest& t) {
             QJsonObject m = t.manifest();
             m["createdAt"] = "2024-05-01T12:00:00.5Z";
             t.writeBundle(m);
         },
         {},
         [](SeederTest& t) { EXPECT_FALSE(t.entity()->createdAt().has_value()); }},
        {"smallThumbnailDeleted",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.seed();
             t.insertedAt = t.entity()->insertedAt();
             t.previewTime = QFileInfo(t.installed(QStringLiteral("-preview.mov"))).lastModified();
             QFile::remove(t.installed(QStringLiteral(".heic")));
         },
         {},
         [](SeederTest& t) {
             EXPECT_TRUE(QFile::exists(t.installed(QStringLiteral(".heic"))));
             EXPECT_EQ(QFileInfo(t.installed(QStringLiteral("-preview.mov"))).lastModified(), t.previewTime);
             EXPECT_EQ(t.entity()->insertedAt(), t.insertedAt);
             EXPECT_EQ(t.logLines(QStringLiteral("Seeded bundled default Vistrel")).size(), 2);
         }},
        {"sameSizeDifferentPreviewStays",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.seed();
             t.writeFile(QStringLiteral("Vistrel.app/Contents/Resources/petals/p.mov"), "PREVIEW");
         },
         {},
         [](SeederTest& t) {
             EXPECT_EQ(contents(t.installed(QStringLiteral("-preview.mov"))), QByteArray("preview"));
         }},
        {"newerLargeThumbnailRemakesTheSmallOne",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.seed();
             QFile::remove(t.path(QStringLiteral("Vistrel.app/Contents/Resources/petals/large.heic")));
             QFile::copy(Fixtures::path(QStringLiteral("solid-red.heic")),
                         t.path(QStringLiteral("Vistrel.app/Contents/Resources/petals/large.heic")));
         },
         {},
         [](SeederTest& t) {
             EXPECT_EQ(contents(t.installed(QStringLiteral("-large.heic"))),
                       contents(Fixtures::path(QStringLiteral("solid-red.heic"))));
             EXPECT_NEAR(QImage(t.installed(QStringLiteral(".heic"))).pixelColor(320, 200).red(), 0xE6, 6)
                 << "made again";
         }},
        {"undecodableLargeThumbnailIsCopied",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.writeFile(QStringLiteral("Vistrel.app/Contents/Resources/petals/large.heic"), "not an image");
         },
         {},
         [](SeederTest& t) {
             EXPECT_EQ(contents(t.installed(QStringLiteral(".heic"))), QByteArray("not an image"));
         }},
        {"changedTitleRewritesTheEntity",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.seed();
             t.insertedAt = t.entity()->insertedAt();
             t.entity()->setTitle(QStringLiteral("Renamed"));
             t.dataStore().context().save();
         },
         {},
         [](SeederTest& t) {
             EXPECT_EQ(t.entity()->title(), QStringLiteral("Petals"));
             EXPECT_EQ(t.entity()->insertedAt(), t.insertedAt);
         }},
        {"missingEntityIsCreated",
         [](SeederTest& t) {
             t.writeBundle(t.manifest());
             t.seed();
             t.dataStore().context().deleteObject(t.entity());
             t.dataStore().context().save();
         },
         {},
         [](SeederTest& t) { EXPECT_TRUE(t.entity()); }},
        {"emptyKeywords",
         [](SeederTest& t) {
             QJsonObject m = t.manifest();
             m["keywords"] = QJsonArray();
             t.writeBundle(m);
         },
         {},
         [](SeederTest& t) { EXPECT_EQ(t.entity()->keywords(), QString()); }},
    };
}

class SeederCaseTest : public SeederTest, public ::testing::WithParamInterface<int> {};

TEST_P(SeederCaseTest, behavesAsTheTableSays)
{
    const SeedCase c = seedCases()[GetParam()];
    c.arrange(*this);
    const QString error = seedError();
    if (c.error == QLatin1String("*")) {
        EXPECT_FALSE(error.isEmpty());
    } else {
        EXPECT_EQ(error, c.error);
    }
    c.check(*this);
    EXPECT_TRUE(libraryFiles().filter(QStringLiteral(".tmp")).isEmpty()) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Table, SeederCaseTest, ::testing::Range(0, int(seedCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(seedCases()[info.param].name);
                         });

TEST_F(SeederTest, theRemovalMarkIsRecordedOnceAndCleared)
{
    seeder().recordUserRemoval();
    seeder().recordUserRemoval();
    EXPECT_EQ(preferences_.get(BundledDefaultVistrelSeeder::removedDefaultVistrelIds()), QSet<QString>{id});
    seeder().clearUserRemoval();
    seeder().clearUserRemoval();
    EXPECT_TRUE(preferences_.get(BundledDefaultVistrelSeeder::removedDefaultVistrelIds()).isEmpty());
}

TEST_F(SeederTest, theRealBundleSeedsOnceAndIsThenAlreadySeeded)
{
    BundledDefaultVistrelSeeder real(library_, preferences_, Bundle(QStringLiteral(VISTREL_MAIN_BUNDLE)));
    real.seed();
    Vistrel* e = entity();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->appVersion(), QStringLiteral("3"));
    library_.prepare(*e);
    EXPECT_EQ(FileChecksum::sha256(library_.cachedAssetURL(*e)), e->checksum())
        << "the playable copy is the plain video";
    real.seed();
    EXPECT_EQ(logLines(QStringLiteral("already seeded")).size(), 1);
}

} // namespace
