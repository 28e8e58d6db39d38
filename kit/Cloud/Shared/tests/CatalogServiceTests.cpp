#include "CatalogService.h"
#include "CloudKitError.h"
#include "CloudServicesTest.h"
#include "Fixtures.h"
#include "LocalHttpServer.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CatalogServiceTest : public CloudServicesTest {
protected:
    // Every page of a filtered query, from the first to the one without a cursor.
    QList<VistrelRecord> allPages(int limit, const std::optional<QStringList>& keywords,
                                  const std::optional<CloudSortDescriptor>& sort, int* pages = nullptr)
    {
        QList<VistrelRecord> records;
        std::optional<VistrelPaginationCursor> cursor;
        int count = 0;
        do {
            CatalogService::Page page =
                awaitTask(service_.fetchFilteredVistrels(cursor, limit, keywords, std::nullopt, std::nullopt,
                                                         std::nullopt, std::nullopt, std::nullopt, sort));
            EXPECT_LE(page.records.size(), limit);
            records += page.records;
            cursor = page.cursor;
            ++count;
        } while (cursor && count < 1000);
        if (pages) {
            *pages = count;
        }
        return records;
    }

    static QStringList names(const QList<VistrelRecord>& records)
    {
        QStringList result;
        for (const VistrelRecord& record : records) {
            result.append(record.recordID().recordName);
        }
        return result;
    }

    CatalogService service_{manager_};
};

} // namespace

TEST_F(CatalogServiceTest, PagesOfSixtyReturnEveryMatchingRecordOnceInOrder)
{
    signInAvailable();
    builder_->addVistrels("bulk", 1000);
    const CloudSortDescriptor byPopularity{"popularityScore", false};
    for (const std::optional<QStringList>& keywords :
         {std::optional<QStringList>(), std::optional<QStringList>(QStringList{"Bulk "})}) {
        int pages = 0;
        const QList<VistrelRecord> records = allPages(60, keywords, byPopularity, &pages);
        EXPECT_EQ(records.size(), 1000);
        const QStringList got = names(records);
        EXPECT_EQ(QSet<QString>(got.cbegin(), got.cend()).size(), 1000);
        EXPECT_EQ(pages, 17);
        for (qsizetype i = 1; i < records.size(); ++i) {
            ASSERT_GE(records[i - 1].popularityScore(), records[i].popularityScore()) << i;
        }
    }
}

TEST_F(CatalogServiceTest, MergedKeywordPagesAreOrderedAcrossPagesWithoutRepeats)
{
    signInAvailable();
    // Two prefixes whose records interleave in time; some records match both.
    for (int i = 0; i < 90; ++i) {
        CloudFixtureBuilder::Vistrel spec;
        spec.name = QStringLiteral("mix-%1").arg(i, 3, 10, QLatin1Char('0'));
        spec.keywords = i % 3 == 0 ? QStringList{"forest", "ocean"} : QStringList{i % 2 ? "forest" : "ocean"};
        spec.popularityScore = (i * 17) % 23;
        spec.withMedia = false;
        builder_->addVistrel(spec);
    }
    for (const CloudSortDescriptor& sort :
         {CloudSortDescriptor{"creationDate", false}, CloudSortDescriptor{"popularityScore", false}}) {
        const QList<VistrelRecord> records = allPages(7, QStringList{"for", "oce"}, sort);
        const QStringList got = names(records);
        EXPECT_EQ(got.size(), 90) << sort.key.toStdString();
        EXPECT_EQ(QSet<QString>(got.cbegin(), got.cend()).size(), 90);
        EXPECT_EQ(got, names(CatalogService::sortedRecords(records, sort))) << sort.key.toStdString();
    }
}

TEST_F(CatalogServiceTest, KeywordsNormaliseAndFiltersNarrow)
{
    EXPECT_EQ(CatalogService::normalizedKeywordPrefixes(QStringList{" Ocean", "ocean ", "", "  ", "Sky"}),
              QStringList({"ocean", "sky"}));
    signInAvailable();
    const struct {
        const char* name;
        double ratio;
        QString category;
        QStringList colors;
    } rows[] = {{"standard", 1.78, "landscape", {"green"}},
                {"edge", 2.2, "sci-fi", {"blue", "black"}},
                {"wide", 2.39, "landscape", {"orange"}}};
    for (const auto& row : rows) {
        CloudFixtureBuilder::Vistrel spec;
        spec.name = row.name;
        spec.aspectRatio = row.ratio;
        spec.category = row.category;
        spec.colors = row.colors;
        spec.withMedia = false;
        builder_->addVistrel(spec);
    }
    const auto query = [&](std::optional<QSet<VistrelFormat>> formats,
                           std::optional<QSet<VistrelCategory>> categories,
                           std::optional<QStringList> colors) {
        QStringList got =
            names(awaitTask(service_.fetchFilteredVistrels(std::nullopt, 60, std::nullopt, categories,
                                                           std::nullopt, formats, colors))
                      .records);
        got.sort();
        return got;
    };
    EXPECT_EQ(query(QSet{VistrelFormat::ultrawide}, std::nullopt, std::nullopt),
              QStringList({"edge", "wide"}));
    EXPECT_EQ(query(QSet{VistrelFormat::standard}, std::nullopt, std::nullopt), QStringList({"standard"}));
    EXPECT_EQ(
        query(QSet{VistrelFormat::standard, VistrelFormat::ultrawide}, std::nullopt, std::nullopt).size(), 3);
    EXPECT_EQ(query(std::nullopt, QSet{VistrelCategory::landscape}, std::nullopt),
              QStringList({"standard", "wide"}));
    EXPECT_EQ(query(std::nullopt, std::nullopt, QStringList{"black", "orange"}),
              QStringList({"edge", "wide"}));
    // A keyword is a value, never query text.
    EXPECT_TRUE(awaitTask(service_.fetchFilteredVistrels(std::nullopt, 60, QStringList{"x' OR 1=1 --"}))
                    .records.isEmpty());
}

TEST_F(CatalogServiceTest, RecordsWithEqualDatesSortByNameAndAMissingScoreCountsAsZero)
{
    const QDateTime date(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const auto made = [&](const QString& name, std::optional<qint64> score, const QDateTime& when) {
        VistrelRecord record(name);
        if (score) {
            record.setPopularityScore(*score);
        }
        CloudRecord raw = record.record();
        raw.setSystemFields({when, when, {}, {}, {}});
        return VistrelRecord(raw);
    };
    const QList<VistrelRecord> records{made("b", 0, date), made("a", 0, date),
                                       made("c", std::nullopt, date.addSecs(5)),
                                       made("d", 1, date.addSecs(-5))};
    EXPECT_EQ(names(CatalogService::sortedRecords(records, CloudSortDescriptor{"creationDate", false})),
              QStringList({"c", "a", "b", "d"}));
    EXPECT_EQ(names(CatalogService::sortedRecords(records, CloudSortDescriptor{"popularityScore", false})),
              QStringList({"d", "c", "a", "b"}));
}

TEST_F(CatalogServiceTest, GuardedOperationsNeedTheAccountAndConvertFailures)
{
    signOut();
    try {
        awaitTask(service_.fetchCatalogPages());
        FAIL() << "no error";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
    }
    EXPECT_FALSE(service_.isLoading());

    signInAvailable();
    EXPECT_FALSE(awaitTask(service_.fetchCatalog("no-such-catalog")).has_value());
    container_->faults().failQueryPage(1, CloudError(CloudError::Code::networkFailure, "cable"));
    try {
        awaitTask(service_.fetchFilteredVistrels(std::nullopt, 60));
        FAIL() << "no error";
    } catch (const CloudKitError& error) {
        // The page converts the network failure and the filtered query converts that once more.
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::unknownError);
        EXPECT_EQ(error.localizedDescription(), "Unknown error: Network connection is unavailable");
    }
    EXPECT_FALSE(service_.isLoading());
}

TEST_F(CatalogServiceTest, FetchDataReturnsEveryAnswersBodyWithoutTheAccountAndFailsOnlyWithoutOne)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    LocalHttpServer::Answer missing;
    missing.status = 404;
    missing.body = "<html>not here</html>";
    LocalHttpServer::Answer failing;
    failing.status = 500;
    failing.body = "broken";
    LocalHttpServer::Answer fine;
    fine.body = "{\"ok\":true}";
    LocalHttpServer::Answer dropped;
    dropped.dropConnection = true;
    server.answer("/missing", missing);
    server.answer("/failing", failing);
    server.answer("/fine", fine);
    server.answer("/dropped", dropped);

    signOut();
    const struct {
        QByteArray path;
        QByteArray body;
    } answered[] = {
        {"/fine", "{\"ok\":true}"}, {"/missing", "<html>not here</html>"}, {"/failing", "broken"}};
    for (const auto& item : answered) {
        SCOPED_TRACE(item.path.toStdString());
        EXPECT_EQ(awaitTask(service_.fetchData(QUrl(QString::fromUtf8(server.url(item.path))))), item.body);
    }
    EXPECT_FALSE(service_.isLoading());
    EXPECT_THROW(awaitTask(service_.fetchData(QUrl(QString::fromUtf8(server.url("/dropped"))))), Error);
    EXPECT_THROW(awaitTask(service_.fetchData(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")))), Error);
}

TEST_F(CatalogServiceTest, TheSeededCatalogReadsBackWithPagesSectionsAndResolutions)
{
    signInAvailable();
    builder_->seedDemo({CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4"))});
    const std::optional<CatalogRecord> catalog =
        awaitTask(service_.fetchCatalog(CloudFixtureBuilder::activeCatalogName()));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->pages().size(), 3);
    EXPECT_EQ(awaitTask(service_.fetchCatalogPages()).size(), 3);
    EXPECT_EQ(awaitTask(service_.fetchSectionVistrels("section-discover-0")).size(), 4);
    EXPECT_EQ(awaitTask(service_.searchVistrels("Mount")).size(), 2);
}

TEST_F(CatalogServiceTest, SeededRecordsGiveTheSizeDurationAndBytesOfTheVideoTheyCarry)
{
    signInAvailable();
    const CloudFixtureBuilder::Media media =
        CloudFixtureBuilder::generateMedia(path("media"), Fixtures::path("h264.mp4"));
    builder_->seedDemo({media});
    const QList<VistrelRecord> found = awaitTask(service_.searchVistrels("Mount"));
    ASSERT_FALSE(found.isEmpty());
    for (const VistrelRecord& record : found) {
        // The fixture video is 640 by 360 and 2 s long, whatever ratio the record claims.
        EXPECT_EQ(record.width(), 640) << record.recordID().recordName.toStdString();
        EXPECT_EQ(record.height(), 360);
        EXPECT_NEAR(record.duration(), 2.0, 0.1);
        EXPECT_EQ(record.fileSize(), QFileInfo(media.video).size());
    }
}
