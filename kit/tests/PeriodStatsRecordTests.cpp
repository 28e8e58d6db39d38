#include "DecodingError.h"
#include "JsonDecoding.h"
#include "PeriodStatsRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

CompressionError::Code failureOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const CompressionError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "no CompressionError";
    return {};
}

QHash<QString, VistrelStats> statsFor(int count)
{
    QHash<QString, VistrelStats> stats;
    for (int i = 0; i < count; ++i) {
        stats.insert(QStringLiteral("VISTREL-%1").arg(i), VistrelStats{i, i % 7});
    }
    return stats;
}

} // namespace

TEST(VistrelStats, ScoresAFavouriteTwiceAndDecodesStrictly)
{
    EXPECT_EQ((VistrelStats{3, 2}.score()), 7);
    EXPECT_EQ(VistrelStats::fromJson(VistrelStats{3, 2}.toJson()), (VistrelStats{3, 2}));
    for (const char* json :
         {R"({"libraryCount":3})", R"({"favoritesCount":3})", R"({"libraryCount":"3","favoritesCount":1})",
          R"({"libraryCount":3,"favoritesCount":0.5})"}) {
        EXPECT_THROW(VistrelStats::fromJson(QJsonDocument::fromJson(json).object()), DecodingError) << json;
    }
}

TEST(PeriodStatsRecord, ThePeriodIdentifierIsTheNameAfterItsPrefix)
{
    EXPECT_EQ(PeriodStatsRecord(QStringLiteral("period-2025-W07")).periodIdentifier(), "2025-W07");
    EXPECT_EQ(PeriodStatsRecord(QStringLiteral("period-")).periodIdentifier(), "");
    EXPECT_EQ(PeriodStatsRecord(QStringLiteral("weekly-period-1")).periodIdentifier(), "weekly-period-1");
}

TEST(PeriodStatsRecord, ARecordWithoutDataReadsAsNoStats)
{
    PeriodStatsRecord record;
    EXPECT_TRUE(record.stats().isEmpty());
    CloudRecord raw = record.record();
    raw.setValue(QStringLiteral("data"), QStringLiteral("text"));
    EXPECT_TRUE(record.stats().isEmpty());
}

TEST(PeriodStatsRecord, StatsRoundTripFromEmptyToHighlyCompressible)
{
    QHash<QString, VistrelStats> repetitive;
    for (int i = 0; i < 5000; ++i) {
        repetitive.insert(QStringLiteral("REPEATED-NAME-%1").arg(i, 6, 10, QLatin1Char('0')),
                          VistrelStats{1, 1});
    }
    const QHash<QString, VistrelStats> cases[] = {{}, {{"A", {0, 0}}}, statsFor(50), repetitive};
    for (const QHash<QString, VistrelStats>& stats : cases) {
        PeriodStatsRecord record(QStringLiteral("period-test"));
        record.setStats(stats);
        ASSERT_TRUE(record.data());
        EXPECT_EQ(record.stats(), stats) << stats.size() << " entries";
    }
    // More than four times smaller than its JSON, which a buffer of that size would have cut.
    PeriodStatsRecord record;
    record.setStats(repetitive);
    const QByteArray json = PeriodStatsRecord::decompress(*record.data());
    EXPECT_GT(json.size(), 4 * record.data()->size());
}

TEST(PeriodStatsRecord, TheStoredTextIsThatOfOneJsonObjectOfEveryEntry)
{
    QHash<QString, VistrelStats> stats = statsFor(300);
    stats.insert(QStringLiteral("quote\"and\\back\u00e9\U0001F600"), VistrelStats{2, 1});
    stats.insert(QStringLiteral("Z-upper"), VistrelStats{0, 4});
    QJsonObject object;
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        object.insert(it.key(), it.value().toJson());
    }
    PeriodStatsRecord record;
    record.setStats(stats);
    ASSERT_TRUE(record.data());
    EXPECT_EQ(PeriodStatsRecord::decompress(*record.data()),
              QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TEST(PeriodStatsRecord, AStreamTooLargeForTheRecordGoesToItsDataFile)
{
    QHash<QString, VistrelStats> large;
    for (int i = 0; i < 50000; ++i) {
        large.insert(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                     VistrelStats{i % 13, i % 5});
    }
    const QTemporaryDir folder;
    PeriodStatsRecord record(QStringLiteral("period-../../escape"));
    record.setStats(large, folder.path());
    EXPECT_FALSE(record.data());
    ASSERT_TRUE(record.dataFile());
    EXPECT_EQ(QFileInfo(record.dataFile()->localPath()).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_GT(QFileInfo(record.dataFile()->localPath()).size(), PeriodStatsRecord::maximumInlineSize);
    EXPECT_EQ(record.stats(), large);

    // A small map moves back into "data".
    record.setStats(statsFor(3), folder.path());
    EXPECT_TRUE(record.data());
    EXPECT_FALSE(record.dataFile());
    EXPECT_EQ(record.stats(), statsFor(3));

    PeriodStatsRecord lost(QStringLiteral("period-lost"));
    lost.setDataFile(CloudAsset::fromLocalFile(folder.filePath("missing")));
    EXPECT_EQ(failureOf([&] { lost.stats(); }), CompressionError::Code::decompressionFailed);
}

TEST(PeriodStatsRecord, CompressesEmptyAndIncompressibleInput)
{
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    for (const QByteArray& input : {QByteArray(), QByteArray("{}"), noise}) {
        const QByteArray compressed = PeriodStatsRecord::compress(input);
        EXPECT_FALSE(compressed.isEmpty());
        EXPECT_EQ(PeriodStatsRecord::decompress(compressed), input) << input.size();
    }
}

TEST(PeriodStatsRecord, RefusesStreamsThatAreNotWholeDeflateStreams)
{
    const QByteArray stream = PeriodStatsRecord::compress(QByteArray(10000, 'x') + QByteArray("tail"));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("definitely not deflate"),
        stream.left(stream.size() / 2),
        stream + QByteArray("trailing"),
        PeriodStatsRecord::compress("{}").prepend("\x78\x9c"), // a zlib header is not raw DEFLATE
    };
    for (const QByteArray& data : cases) {
        EXPECT_EQ(failureOf([&] { PeriodStatsRecord::decompress(data); }),
                  CompressionError::Code::decompressionFailed)
            << data.toHex().left(40).toStdString();
    }
}

TEST(PeriodStatsRecord, InflatesUpToTheCapAndRefusesAByteMore)
{
    const qsizetype cap = PeriodStatsRecord::maximumPayloadSize;
    EXPECT_EQ(PeriodStatsRecord::decompress(PeriodStatsRecord::compress(QByteArray(cap, '0'))).size(), cap);
    const QByteArray bomb = PeriodStatsRecord::compress(QByteArray(cap + 1, '0'));
    EXPECT_EQ(failureOf([&] { PeriodStatsRecord::decompress(bomb); }),
              CompressionError::Code::decompressionFailed);

    PeriodStatsRecord record;
    record.setData(bomb);
    EXPECT_EQ(failureOf([&] { record.stats(); }), CompressionError::Code::decompressionFailed);
}

TEST(PeriodStatsRecord, APayloadThatIsNotAStatsMapThrowsTheDecodingError)
{
    PeriodStatsRecord record;
    for (const char* json : {"[1,2]", "{\"V\":{\"libraryCount\":1}}", "{not json"}) {
        record.setData(PeriodStatsRecord::compress(json));
        EXPECT_THROW(record.stats(), DecodingError) << json;
    }
}

TEST(PeriodStatsRecord, EveryPayloadReadsAsTheStrictDecodingReadsIt)
{
    // The strict decoding, entry by entry: nothing where it throws.
    const auto strictly = [](const QByteArray& json) -> std::optional<QHash<QString, VistrelStats>> {
        try {
            const QJsonObject object = JsonDecoding::object(JsonDecoding::parse(json), QString());
            QHash<QString, VistrelStats> stats;
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                stats.insert(it.key(), VistrelStats::fromJson(it.value(), it.key()));
            }
            return stats;
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    };
    const char* payloads[] = {
        R"({"A":{"favoritesCount":2,"libraryCount":4},"B":{"favoritesCount":0,"libraryCount":-7}})",
        " { \"A\" :\t{ \"libraryCount\" : 4 ,\r\n\"favoritesCount\" : 2 } } \n",
        "{}",
        R"({"A":{"favoritesCount":999999999999999999,"libraryCount":9223372036854775807}})",
        R"({"A":{"favoritesCount":1.0,"libraryCount":1e2}})",
        R"({"A":{"favoritesCount":0.5,"libraryCount":1}})",
        R"({"A":{"favoritesCount":1,"libraryCount":1e300}})",
        R"({"A\u00e9":{"favoritesCount":1,"libraryCount":2}})",
        "{\"A\xc3\xa9\":{\"favoritesCount\":1,\"libraryCount\":2}}",
        R"({"A":{"favoritesCount":1,"libraryCount":2,"other":[1,{"x":null}]}})",
        R"({"A":{"favoritesCount":1}})",
        R"({"A":{"favoritesCount":null,"libraryCount":2}})",
        R"({"A":{"favoritesCount":"1","libraryCount":2}})",
        R"({"A":[1,2]})",
        R"({"A":{"favoritesCount":1,"libraryCount":2},"A":{"favoritesCount":3,"libraryCount":4}})",
        R"({"A":{"favoritesCount":1,"favoritesCount":5,"libraryCount":2}})",
        R"({"A":{"favoritesCount":01,"libraryCount":2}})",
        R"({"A":{"favoritesCount":-,"libraryCount":2}})",
        R"({"A":{"favoritesCount":1,"libraryCount":2},})",
        R"({"A":{"favoritesCount":1,"libraryCount":2}}x)",
        R"({"A":{"favoritesCount":1,"libraryCount":2})",
    };
    PeriodStatsRecord record;
    for (const char* json : payloads) {
        SCOPED_TRACE(json);
        record.setData(PeriodStatsRecord::compress(json));
        if (const std::optional<QHash<QString, VistrelStats>> expected = strictly(json)) {
            EXPECT_EQ(record.stats(), *expected);
        } else {
            EXPECT_THROW(record.stats(), DecodingError);
        }
    }
}
