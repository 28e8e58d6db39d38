#include "Analytics.h"
#include "BundledDefaultVistrelSeeder.h"
#include "CatalogTest.h"
#include "CloudAssetStore.h"
#include "FileChecksum.h"
#include "Fixtures.h"
#include "SharedSettings.h"
#include "Vistrel.h"
#include "VistrelThumbnailStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Writes down what the services report to product analytics.
class RecordingAnalytics : public AnalyticsClient {
public:
    static inline QStringList events;
    static inline QVariantMap lastProperties;
    static inline QVariantMap userProperties;

    void setUserProperties(const QVariantMap& properties) override { userProperties.insert(properties); }
    void setUserId(const std::optional<QString>&) override {}
    void track(const QString& event, const std::optional<QVariantMap>& properties) override
    {
        events.append(event);
        lastProperties = properties.value_or(QVariantMap());
    }
    void discardPending() override {}
};

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class CatalogMediaTest : public CatalogTest {
public:
    CatalogMediaTest()
    {
        RecordingAnalytics::events.clear();
        RecordingAnalytics::userProperties.clear();
        Analytics::setClientFactory(
            [](const AnalyticsConfiguration&) { return std::make_unique<RecordingAnalytics>(); });
        Analytics::configure({}, SharedSettings::suite(), QStringLiteral("test"));
    }

    // A record "key" whose field holds the file as an asset.
    void saveAsset(const QString& key, const QString& field, const QString& file)
    {
        CloudRecord record(QStringLiteral("Asset"), CloudRecordID{key});
        record.setValue(field, CloudAsset::fromLocalFile(file));
        save({record});
    }

    QString cached(const QString& name) { return QDir(manager().cacheUrl()).filePath(name); }
    QStringList cacheFiles() { return QDir(manager().cacheUrl()).entryList(QDir::Files | QDir::Hidden); }
    // The copies of asset files that fetches handed out and nobody removed yet.
    static QStringList handedOutFiles()
    {
        return QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files);
    }
};

TEST_F(CatalogMediaTest, lookUpsPreferHeicThenPngThenJpg)
{
    manager();
    writeFile(QStringLiteral("data/Catalog/k.jpg"), "j");
    EXPECT_EQ(manager().localCachedFileURL(QStringLiteral("k")), cached(QStringLiteral("k.jpg")));
    writeFile(QStringLiteral("data/Catalog/k.png"), "p");
    EXPECT_EQ(manager().localCachedFileURL(QStringLiteral("k")), cached(QStringLiteral("k.png")));
    writeFile(QStringLiteral("data/Catalog/k.heic"), "h");
    EXPECT_EQ(manager().localCachedFileURL(QStringLiteral("k")), cached(QStringLiteral("k.heic")));
    EXPECT_FALSE(manager().cachedPreviewURL(QStringLiteral("k")).has_value());
    writeFile(QStringLiteral("data/Catalog/k-preview.mov"), "v");
    EXPECT_EQ(manager().cachedPreviewURL(QStringLiteral("k")), cached(QStringLiteral("k-preview.mov")));
    EXPECT_FALSE(manager().cachedLargePreviewURL(QStringLiteral("k")).has_value());
}

TEST_F(CatalogMediaTest, placeholdersAndPathsAreRefusedWithoutARequest)
{
    writeFile(QStringLiteral("x.heic"), "outside");
    container_->faults().clearOperations();
    for (const QString& key :
         {QString(), QStringLiteral("placeholder"), QStringLiteral("../x"), path(QStringLiteral("x"))}) {
        EXPECT_FALSE(manager().localCachedFileURL(key).has_value()) << key.toStdString();
        EXPECT_FALSE(awaitTask(manager().fetchCatalogThumbnail(key)).has_value()) << key.toStdString();
        EXPECT_FALSE(awaitTask(manager().fetchCatalogPreview(key)).has_value()) << key.toStdString();
        EXPECT_FALSE(awaitTask(manager().fetchCatalogLargePreview(key)).has_value()) << key.toStdString();
    }
    EXPECT_TRUE(container_->faults().operations().isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("Cannot fetch thumbnail: thumbnailID is empty or placeholder")).size(),
              2);
    EXPECT_EQ(
        logLines(QStringLiteral("Cannot fetch large preview: largePreviewID is empty or placeholder")).size(),
        2);
    EXPECT_FALSE(logLines(QStringLiteral("Refused catalog cache key")).isEmpty());
}

TEST_F(CatalogMediaTest, thumbnailsAreStoredAsHeicOrAsTheyCame)
{
    const QStringList handedOutBefore = handedOutFiles();
    saveAsset(QStringLiteral("thumb"), QStringLiteral("image"), Fixtures::path(QStringLiteral("still.png")));
    const std::optional<QString> stored = awaitTask(manager().fetchCatalogThumbnail(QStringLiteral("thumb")));
    ASSERT_EQ(stored, cached(QStringLiteral("thumb.heic")));
    EXPECT_EQ(contents(*stored).mid(4, 4), QByteArray("ftyp")) << "an ISO media file";
    EXPECT_EQ(QImage(*stored).size(), QSize(320, 180));
    EXPECT_EQ(logLines(QStringLiteral("Fetch thumbnail thumb")).size(), 1);

    const QString text = writeFile(QStringLiteral("not-an-image.txt"), "plain text");
    saveAsset(QStringLiteral("odd"), QStringLiteral("image"), text);
    EXPECT_EQ(contents(*awaitTask(manager().fetchCatalogThumbnail(QStringLiteral("odd")))),
              QByteArray("plain text"));

    saveAsset(QStringLiteral("empty"), QStringLiteral("other"), text);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(awaitTask(manager().fetchCatalogThumbnail(QStringLiteral("empty"))).has_value());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No image asset found in CloudKit record"),
              std::string::npos);
    EXPECT_FALSE(awaitTask(manager().fetchCatalogThumbnail(QStringLiteral("missing"))).has_value());
    EXPECT_EQ(cacheFiles(), (QStringList{QStringLiteral("odd.heic"), QStringLiteral("thumb.heic")}));
    EXPECT_EQ(handedOutFiles(), handedOutBefore) << "the fetched copies are removed";
}

TEST_F(CatalogMediaTest, racingPreviewFetchesShareOneCachedFile)
{
    const QStringList handedOutBefore = handedOutFiles();
    const QString video = Fixtures::path(QStringLiteral("h264.mp4"));
    saveAsset(QStringLiteral("clip"), QStringLiteral("resource"), video);
    QCoro::Task<std::optional<QString>> first = manager().fetchCatalogPreview(QStringLiteral("clip"));
    QCoro::Task<std::optional<QString>> second = manager().fetchCatalogPreview(QStringLiteral("clip"));
    const std::optional<QString> a = awaitTask(std::move(first));
    const std::optional<QString> b = awaitTask(std::move(second));
    EXPECT_EQ(a, cached(QStringLiteral("clip-preview.mov")));
    EXPECT_EQ(b, a);
    EXPECT_EQ(FileChecksum::sha256(*a), FileChecksum::sha256(video));
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("clip-preview.mov")}) << "no temporary file is left";
    // Already cached: the fetch answers the file.
    EXPECT_EQ(awaitTask(manager().fetchCatalogPreview(QStringLiteral("clip"))), a);
    EXPECT_EQ(awaitTask(manager().fetchCatalogLargePreview(QStringLiteral("clip"))),
              cached(QStringLiteral("clip-preview-large.mov")));
    EXPECT_EQ(handedOutFiles(), handedOutBefore) << "the fetched copies are removed";
}

TEST_F(CatalogMediaTest, suggestionsAreTheHighestCountedKeywordsOfThePrefix)
{
    QList<CloudRecord> records;
    for (int i = 0; i < 12; ++i) {
        CloudRecord record(QStringLiteral("SearchIndex"), CloudRecordID{QStringLiteral("ocean-%1").arg(i)});
        record.setValue(QStringLiteral("keyword"), QStringLiteral("ocean %1").arg(i));
        record.setValue(QStringLiteral("tokens"),
                        QStringList{QStringLiteral("ocean"), QStringLiteral("%1").arg(i)});
        record.setValue(QStringLiteral("count"), qint64(i));
        records.append(record);
    }
    CloudRecord nameless(QStringLiteral("SearchIndex"), CloudRecordID{QStringLiteral("nameless")});
    nameless.setValue(QStringLiteral("tokens"), QStringList{QStringLiteral("ocean")});
    nameless.setValue(QStringLiteral("count"), qint64(100));
    records.append(nameless);
    save(records);
    const QStringList keywords = awaitTask(manager().fetchSearchIndexes(QStringLiteral("OC"), 10));
    QStringList expected;
    for (int i = 11; i > 2; --i) {
        expected.append(QStringLiteral("ocean %1").arg(i));
    }
    EXPECT_EQ(keywords, expected) << "the nameless record takes a place and is left out";
    EXPECT_TRUE(awaitTask(manager().fetchSearchIndexes(QStringLiteral("x"), 10)).isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("fetchSearchIndexes() called - review if still needed.")).size(), 2);

    // The same keyword twice stays twice; the match itself is case-sensitive.
    QList<CloudRecord> twins;
    for (const auto& [name, token, count] :
         {std::tuple{"dup-a", "dune", 5}, std::tuple{"dup-b", "dune", 4}, std::tuple{"dup-c", "Dune", 9}}) {
        CloudRecord record(QStringLiteral("SearchIndex"), CloudRecordID{QString::fromLatin1(name)});
        record.setValue(QStringLiteral("keyword"), QStringLiteral("dune"));
        record.setValue(QStringLiteral("tokens"), QStringList{QString::fromLatin1(token)});
        record.setValue(QStringLiteral("count"), qint64(count));
        twins.append(record);
    }
    save(twins);
    EXPECT_EQ(awaitTask(manager().fetchSearchIndexes(QStringLiteral("Du"), 10)),
              (QStringList{QStringLiteral("dune"), QStringLiteral("dune")}));
}

TEST_F(CatalogMediaTest, theSignInAlertOpensHelpOnlyFromLearnMore)
{
    alerts_.answer = 1;
    awaitTask(CatalogManager::showSignInAlert(alerts_));
    EXPECT_TRUE(alerts_.opened.isEmpty());
    alerts_.answer = 0;
    awaitTask(CatalogManager::showSignInAlert(alerts_));
    ASSERT_EQ(alerts_.opened.size(), 1);
    EXPECT_EQ(alerts_.opened.first().scheme(), QStringLiteral("https"));
    EXPECT_EQ(
        alerts_.alerts.first(),
        QStringLiteral(
            "Sign In to the Vistrel Cloud Account | To use all features of Vistrel, sign in to the Vistrel "
            "cloud account. | Learn More,OK"));
    // Learn More leads to the product's own page, not another system's account help.
    EXPECT_FALSE(alerts_.opened.first().host().contains(QStringLiteral("apple")));
}

TEST_F(CatalogMediaTest, theThumbnailStoreReadsThroughTheCatalogManager)
{
    EXPECT_EQ(VistrelThumbnailStore::shared().fileSource(), &manager());
    saveAsset(QStringLiteral("thumb"), QStringLiteral("image"), Fixtures::path(QStringLiteral("still.png")));
    const std::shared_ptr<const CachedThumbnail> entry =
        awaitTask(VistrelThumbnailStore::shared().image(QStringLiteral("thumb")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->path(), cached(QStringLiteral("thumb.heic")));
    EXPECT_EQ(entry->cost(), 320 * 180 * 4);
    manager_.reset();
    EXPECT_EQ(VistrelThumbnailStore::shared().fileSource(), nullptr);
}

class DownloadTest : public CatalogMediaTest {
public:
    DownloadTest()
    {
        builder_->setMedia(CloudFixtureBuilder::generateMedia(path(QStringLiteral("media")),
                                                              Fixtures::path(QStringLiteral("h264.mp4"))));
        builder_->addProfile(QStringLiteral("_alice"), QStringLiteral("Alice"), true);
        CloudFixtureBuilder::Vistrel spec;
        spec.name = QStringLiteral("dl-1");
        spec.category = QStringLiteral("nature");
        record_ = builder_->addVistrel(spec);
    }

    // Every file in the library's folders, hidden ones and the journal included.
    QStringList libraryFiles() const
    {
        QStringList found;
        const QDir library(QDir(root()).filePath(QStringLiteral("Library")));
        for (const QString& folder :
             {QStringLiteral("Assets"), QStringLiteral("Thumbnails"), QStringLiteral(".journal")}) {
            for (const QString& name : QDir(library.filePath(folder)).entryList(QDir::Files | QDir::Hidden)) {
                found << folder + QLatin1Char('/') + name;
            }
        }
        return found;
    }

    VistrelRecord record_{QStringLiteral("dl-1")};
};

TEST_F(DownloadTest, aDownloadFillsTheLibraryAndTheCacheAndReportsIt)
{
    awaitTask(manager().startDownload(QStringLiteral("dl-1")));
    EXPECT_TRUE(alerts_.errors.isEmpty()) << alerts_.errors.join(',').toStdString();
    ASSERT_NE(library_->fetchVistrel(QStringLiteral("dl-1")), nullptr);
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("dl-1"))->title(), record_.title());
    EXPECT_TRUE(QFile::exists(library_->assetURL(QStringLiteral("dl-1"))));
    EXPECT_TRUE(QFile::exists(library_->thumbnailURL(QStringLiteral("dl-1"))));
    EXPECT_TRUE(
        QFile::exists(cached(record_.largeThumbnail()->recordID.recordName + QStringLiteral("-large.heic"))));
    EXPECT_TRUE(
        QFile::exists(cached(record_.preview()->recordID.recordName + QStringLiteral("-preview.mov"))));
    EXPECT_TRUE(QFile::exists(
        cached(record_.largePreview()->recordID.recordName + QStringLiteral("-preview-large.mov"))));
    EXPECT_EQ(RecordingAnalytics::events, QStringList{QStringLiteral("vistrel_downloaded")});
    EXPECT_EQ(RecordingAnalytics::lastProperties,
              (QVariantMap{{QStringLiteral("vistrel_id"), QStringLiteral("dl-1")},
                           {QStringLiteral("category"), QStringLiteral("nature")},
                           {QStringLiteral("content_type"), QStringLiteral("video")}}));
    // A number, as the library sends it, not its text.
    const QVariant count = RecordingAnalytics::userProperties.value(QStringLiteral("vistrel_count"));
    EXPECT_EQ(count.typeId(), QMetaType::LongLong) << count.typeName();
    EXPECT_EQ(count.toLongLong(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Successfully downloaded and saved vistrel dl-1")).size(), 1);
    EXPECT_TRUE(handedOutFiles().isEmpty()) << handedOutFiles().join(',').toStdString();
}

TEST_F(DownloadTest, aVistrelWithoutOptionalMediaLeavesTheCacheAlone)
{
    CloudFixtureBuilder::Vistrel spec;
    spec.name = QStringLiteral("dl-2");
    spec.withOptionalMedia = false;
    builder_->addVistrel(spec);
    // Seeded and old-format vistrels count too, unlike the library's own count.
    Vistrel* seeded = dataStore().context().insert<Vistrel>();
    seeded->setIdentifier(bundledDefaultVistrelID);
    seeded->setAppVersion(QStringLiteral("1"));
    dataStore().context().save();
    awaitTask(manager().startDownload(QStringLiteral("dl-2")));
    EXPECT_EQ(RecordingAnalytics::userProperties.value(QStringLiteral("vistrel_count")), QVariant(qint64(2)));
    EXPECT_TRUE(alerts_.errors.isEmpty()) << alerts_.errors.join(',').toStdString();
    EXPECT_TRUE(QFile::exists(library_->assetURL(QStringLiteral("dl-2"))));
    EXPECT_TRUE(QFile::exists(library_->thumbnailURL(QStringLiteral("dl-2"))));
    EXPECT_EQ(QDir(library_->thumbnailsUrl()).entryList(QDir::Files), QStringList{"dl-2.heic"});
    EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(',').toStdString();
    EXPECT_EQ(RecordingAnalytics::events, QStringList{QStringLiteral("vistrel_downloaded")});
    EXPECT_EQ(logLines(QStringLiteral("Successfully downloaded and saved vistrel dl-2")).size(), 1);
    EXPECT_TRUE(handedOutFiles().isEmpty()) << handedOutFiles().join(',').toStdString();
}

TEST_F(DownloadTest, aClipAlreadyInTheCacheStaysAsItWasAndTheDownloadStands)
{
    const QString preview = cached(record_.preview()->recordID.recordName + QStringLiteral("-preview.mov"));
    writeFile(QStringLiteral("data/Catalog/") + QFileInfo(preview).fileName(), "cached earlier");
    awaitTask(manager().startDownload(QStringLiteral("dl-1")));
    EXPECT_TRUE(alerts_.errors.isEmpty()) << alerts_.errors.join(',').toStdString();
    EXPECT_EQ(contents(preview), "cached earlier");
    EXPECT_TRUE(QFile::exists(
        cached(record_.largePreview()->recordID.recordName + QStringLiteral("-preview-large.mov"))));
    ASSERT_NE(library_->fetchVistrel(QStringLiteral("dl-1")), nullptr);
    EXPECT_NE(contents(QDir(library_->thumbnailsUrl()).filePath(QStringLiteral("dl-1-preview.mov"))),
              "cached earlier");
    EXPECT_EQ(RecordingAnalytics::events, QStringList{QStringLiteral("vistrel_downloaded")});
    EXPECT_EQ(cacheFiles().filter(QStringLiteral(".tmp")), QStringList()) << "no temporary file is left";
}

TEST_F(DownloadTest, aFailedImportRemovesTheFilesAndShowsTheError)
{
    // The video is staged, then the thumbnail cannot be: its folder is a file.
    const QString thumbnails = QFileInfo(library_->thumbnailURL(QStringLiteral("dl-1"))).absolutePath();
    ASSERT_TRUE(QDir(thumbnails).removeRecursively());
    writeFile(QStringLiteral("data/Library/Thumbnails"), "not a folder");
    awaitTask(manager().startDownload(QStringLiteral("dl-1")));
    ASSERT_EQ(alerts_.errors.size(), 1);
    EXPECT_TRUE(alerts_.errors.first().contains(QStringLiteral("Thumbnails")))
        << alerts_.errors.first().toStdString();
    EXPECT_TRUE(RecordingAnalytics::events.isEmpty());
    EXPECT_TRUE(handedOutFiles().isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("Failed to download vistrel dl-1: ")).size(), 1);
    EXPECT_EQ(QDir(manager().cacheUrl()).entryList(QDir::Files).size(), 0);
    // Nothing of the vistrel stayed in the library.
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("dl-1")), nullptr);
    EXPECT_EQ(dataStore().context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 0);
    EXPECT_TRUE(libraryFiles().isEmpty()) << libraryFiles().join(',').toStdString();
    EXPECT_EQ(contents(thumbnails), "not a folder");
}

} // namespace
