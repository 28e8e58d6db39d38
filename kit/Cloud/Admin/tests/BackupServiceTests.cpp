#include "AdminJobTest.h"
#include "BackupFormatError.h"
#include "BackupReader.h"
#include "BackupService.h"
#include "BackupValueCoding.h"
#include "BackupVerifier.h"
#include "CloudAssetStore.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

class BackupTest : public AdminJobTest {
protected:
    QList<BackupService::BackupStats> backUp(bool assets = true)
    {
        return awaitTask(service_.backupAllData(path("backups"), assets));
    }
    QJsonArray fileOf(const QString& type) const
    {
        QFile file(service_.backupFolder() + "/" + type + ".json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << type.toStdString();
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    QJsonObject recordIn(const QString& type, const QString& name) const
    {
        for (const QJsonValue& value : fileOf(type)) {
            if (value.toObject()["recordName"] == name) {
                return value.toObject();
            }
        }
        ADD_FAILURE() << "no " << name.toStdString();
        return {};
    }
    QStringList filesUnder(const QString& folder) const
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(QDir(folder).relativeFilePath(it.next()));
        }
        files.sort();
        return files;
    }
    CloudRecord save(const CloudRecord& record) { return container_->embedded().save(record); }
    // `count` records of the type in batches, without fields.
    void addPlain(const QString& type, int count)
    {
        QList<CloudRecord> records;
        for (int i = 0; i < count; ++i) {
            records.append(CloudRecord(type, CloudRecordID{QStringLiteral("%1-%2").arg(type).arg(i)}));
        }
        for (qsizetype start = 0; start < records.size(); start += 400) {
            container_->embedded().modify(records.mid(start, 400), {});
        }
    }
    CloudAsset asset(const QString& name, const QByteArray& contents)
    {
        return CloudAsset::fromLocalFile(writeFile("media/" + name, contents));
    }
    // `count` records of the type with the same image each, in batches.
    void addWithImage(const QString& type, int count)
    {
        const CloudAsset image = asset("image.jpg", "image bytes");
        QList<CloudRecord> records;
        for (int i = 0; i < count; ++i) {
            CloudRecord record(type, CloudRecordID{QStringLiteral("%1-%2").arg(type).arg(i)});
            record.setValue("image", image);
            records.append(record);
        }
        for (qsizetype start = 0; start < records.size(); start += 400) {
            container_->embedded().modify(records.mid(start, 400), {});
        }
    }

    BackupService service_{manager_, clock_};
};

// Cancels when it converts the first record of the type.
class CancellingBackupService : public BackupService {
public:
    using BackupService::BackupService;
    QString cancelIn;

    QByteArray recordToJSON(const CloudRecord& record, bool includeAssets, BackupFolder& folder) override
    {
        if (record.recordType() == cancelIn && !isCancelled()) {
            cancel();
        }
        return BackupService::recordToJSON(record, includeAssets, folder);
    }
};

TEST_F(BackupTest, EveryValueKindAndUnsafeNameIsWrittenLosslesslyInsideAssets)
{
    const QDateTime date(QDate(2025, 3, 7), QTime(13, 5, 9, 750), Qt::UTC);
    CloudRecord kinds("Sample", CloudRecordID{"kinds"});
    const QList<std::pair<QString, CloudValue>> values{
        {"text", QStringLiteral("plain")},
        {"largest", std::numeric_limits<qint64>::max()},
        {"smallest", std::numeric_limits<qint64>::min()},
        {"half", 0.5},
        {"whole", 2.0},
        {"empty", QByteArray()},
        {"bytes", QByteArray("\x00\x01\xfe\xff", 4)},
        {"when", date},
        {"place", CloudLocation{48.85, 2.35}},
        {"author", CloudReference{CloudRecordID{"someone"}}},
        {"keywords", QList<QString>{"a", "b"}},
        {"numbers", QList<qint64>{1, -2}},
        {"ratios", QList<double>{1.5, 3.0}},
        {"blobs", QList<QByteArray>{QByteArray("x")}},
        {"dates", QList<QDateTime>{date}},
        {"links",
         QList<CloudReference>{CloudReference{CloudRecordID{"v1"}}, CloudReference{CloudRecordID{"v2"}}}},
        {"places", QList<CloudLocation>{CloudLocation{1, 2}}},
        {"noKeywords", QList<QString>{}},
        {"noNumbers", QList<qint64>{}},
        {"noRatios", QList<double>{}},
        {"noBlobs", QList<QByteArray>{}},
        {"noDates", QList<QDateTime>{}},
        {"noLinks", QList<CloudReference>{}},
        {"noAssets", QList<CloudAsset>{}},
        {"noPlaces", QList<CloudLocation>{}},
        {"thumbnail", asset("t.jpg", "thumbnail bytes")},
        {"preview", asset("p.mov", "preview bytes")},
        {"raw", asset("raw", "no extension")},
        {"frames", QList<CloudAsset>{asset("f0.png", "frame 0"), asset("f1.png", "frame 1")}},
    };
    for (const auto& [key, value] : values) {
        kinds.setValue(key, value);
    }
    save(kinds);
    // Record names that must not become paths, and two records of two types whose copies would share a name.
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".hidden"),
                                QString(255, QLatin1Char('n')), QStringLiteral("same_thumbnail")}) {
        CloudRecord record("Vistrel", CloudRecordID{name});
        record.setValue("thumbnail", asset("same.jpg", name.toUtf8()));
        save(record);
    }
    CloudRecord other("Submission", CloudRecordID{"same"});
    other.setValue("thumbnail_thumbnail", asset("same.jpg", "the submission's"));
    save(other);

    const qsizetype temporary = QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size();
    const auto stats = backUp();
    ASSERT_TRUE(service_.lastError().isEmpty()) << service_.lastError().toStdString();
    EXPECT_EQ(QDir(CloudAssetStore::temporaryFolder()).entryList(QDir::Files).size(), temporary);

    const QJsonObject written = recordIn("Sample", "kinds");
    const QJsonObject fields = written["fields"].toObject();
    EXPECT_EQ(fields["when"], "2025-03-07T13:05:09Z");
    EXPECT_EQ(fields["bytes"], QJsonObject({{"type", "base64"}, {"data", "AAH+/w=="}}));
    EXPECT_EQ(fields["empty"], QJsonObject({{"type", "base64"}, {"data", ""}}));
    EXPECT_EQ(fields["author"], QJsonObject({{"type", "reference"}, {"recordName", "someone"}}));
    EXPECT_EQ(fields["place"], QJsonObject({{"type", "location"}, {"latitude", 48.85}, {"longitude", 2.35}}));
    EXPECT_EQ(fields["keywords"], QJsonArray({"a", "b"}));
    EXPECT_EQ(fields["noLinks"], QJsonArray());
    EXPECT_EQ(fields["thumbnail"], QJsonObject({{"type", "asset"}, {"filename", "kinds_thumbnail.jpg"}}));
    EXPECT_EQ(fields["preview"], QJsonObject({{"type", "asset"}, {"filename", "kinds_preview.mov"}}));
    EXPECT_EQ(fields["frames"].toArray()[1],
              QJsonObject({{"type", "asset"}, {"filename", "kinds_frames_1.png"}}));
    EXPECT_EQ(written["fieldTypes"].toObject()["whole"], "double");
    EXPECT_EQ(written["fieldTypes"].toObject()["noDates"], "dateList");
    EXPECT_EQ(written["fieldTypes"].toObject()["largest"], "int64");
    const QString raw = fields["raw"].toObject()["filename"].toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(raw).hasMatch()) << raw.toStdString();

    // Every copy lies directly in "Assets", and each record names a copy of its own.
    QSet<QString> named;
    for (const QString& type : {QStringLiteral("Vistrel"), QStringLiteral("Submission")}) {
        for (const QJsonValue& value : fileOf(type)) {
            const QJsonObject fields = value.toObject()["fields"].toObject();
            const QString file = fields[fields.contains("thumbnail") ? "thumbnail" : "thumbnail_thumbnail"]
                                     .toObject()["filename"]
                                     .toString();
            ASSERT_FALSE(file.isEmpty());
            EXPECT_FALSE(file.contains('/') || file.startsWith('.')) << file.toStdString();
            EXPECT_FALSE(named.contains(file)) << file.toStdString();
            named.insert(file);
        }
    }
    EXPECT_EQ(recordIn("Vistrel", "same_thumbnail")["fields"].toObject()["thumbnail"].toObject()["filename"],
              "same_thumbnail_thumbnail.jpg");
    const QStringList files = filesUnder(service_.backupFolder());
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith("Assets/") || !file.contains('/')) << file.toStdString();
        EXPECT_FALSE(file.startsWith("Assets/.")) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("backups/x")));
    EXPECT_EQ(stats.size(), BackupService::knownRecordTypes().size() + 1) << "Sample follows the known types";

    // The backup reads back into the same records, and one changed byte is one difference.
    const BackupReader reader(service_.backupFolder());
    const CloudRecord restored = reader.records("Sample").first();
    EXPECT_EQ(restored.get<qint64>("smallest"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(restored.get<double>("whole"), 2.0);
    EXPECT_EQ(restored.get<QList<QDateTime>>("noDates"), QList<QDateTime>{});
    const BackupVerifier verifier(manager_);
    BackupVerifier::Result result = awaitTask(BackupVerifier(manager_).verify(service_.backupFolder()));
    EXPECT_EQ(result.records, 7);
    EXPECT_EQ(result.differences, QStringList());
    {
        QFile copy(service_.backupFolder() + "/Assets/kinds_preview.mov");
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        copy.write("P");
    }
    result = awaitTask(BackupVerifier(manager_).verify(service_.backupFolder()));
    EXPECT_EQ(result.differences, QStringList({"Sample/kinds: the field preview differs"}));
}

TEST_F(BackupTest, ARecordWithoutDatesAndABackupWithoutAssets)
{
    CloudRecord record("Vistrel", CloudRecordID{"v"});
    record.setValue("thumbnail", asset("t.jpg", "bytes"));
    save(record);
    backUp(false);
    EXPECT_EQ(recordIn("Vistrel", "v")["fields"].toObject()["thumbnail"],
              QJsonObject({{"type", "asset"}, {"note", "Asset not downloaded"}}));
    EXPECT_FALSE(QFileInfo::exists(service_.backupFolder() + "/Assets"));

    auto folder = BackupFolder::create(path("loose"), "one");
    const QJsonObject fresh =
        QJsonDocument::fromJson(
            service_.recordToJSON(CloudRecord("Vistrel", CloudRecordID{"new"}), false, *folder))
            .object();
    EXPECT_FALSE(fresh.contains("creationDate"));
    EXPECT_EQ(fresh["fields"], QJsonObject());
}

// Dates are formatted by hand; the text must be Qt's own.
TEST(BackupValueCodingTest, ADateIsWrittenAsQtWritesIt)
{
    QList<QDateTime> dates{
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(-1, 12, 31), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800),
        QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::LocalTime),
        QDateTime(),
    };
    QRandomGenerator random(31);
    for (int i = 0; i < 2000; ++i) {
        dates.append(
            QDateTime::fromMSecsSinceEpoch(random.bounded(-62135596800000LL, 253402300800000LL), Qt::UTC));
    }
    for (const QDateTime& date : std::as_const(dates)) {
        EXPECT_EQ(BackupValueCoding::dateText(date).toStdString(),
                  date.toUTC().toString(Qt::ISODate).toStdString())
            << date.toMSecsSinceEpoch();
    }
}

// The record is written without a QJsonDocument; its bytes must still be the ones an indented one gives.
TEST_F(BackupTest, ARecordIsWrittenAsAnIndentedDocumentWouldBe)
{
    CloudRecord record("Vistrel", CloudRecordID{"quote\" back\\slash"});
    const QList<std::pair<QString, CloudValue>> values{
        {"plain", QStringLiteral("text")},
        {"backslash", QStringLiteral("back\\slash")},
        {"accent", QStringLiteral("caf\u00e9")},
        {"escaped", QStringLiteral("line\nfeed\ttab\x01 / \u00e9 \u00ff \U0001F600 \u2028 \x7f")},
        {"Upper", QStringLiteral("sorts before lower case")},
        {"largest", std::numeric_limits<qint64>::max()},
        {"smallest", std::numeric_limits<qint64>::min()},
        {"tenth", 0.1},
        {"huge", 1e300},
        {"tiny", -1.25e-7},
        {"whole", 3.0},
        {"negativeZero", -0.0},
        {"bytes", QByteArray("\x00\xff", 2)},
        {"when", QDateTime(QDate(2025, 3, 7), QTime(13, 5, 9), Qt::UTC)},
        {"place", CloudLocation{48.8566, -2.5}},
        {"owner", CloudReference{CloudRecordID{"someone"}, CloudReference::Action::deleteSelf}},
        {"links",
         QList<CloudReference>{CloudReference{CloudRecordID{"v1"}}, CloudReference{CloudRecordID{"v2"}}}},
        {"ratios", QList<double>{1.5, 2.0 / 3.0}},
        {"noKeywords", QList<QString>{}},
        {"places", QList<CloudLocation>{CloudLocation{1, 2}}},
        {"thumbnail", asset("t.jpg", "bytes")},
        {"frames", QList<CloudAsset>{asset("f0.png", "frame 0"), asset("f1.png", "frame 1")}},
    };
    for (const auto& [key, value] : values) {
        record.setValue(key, value);
    }
    const CloudRecord saved = save(record);
    auto folder = BackupFolder::create(path("loose"), "one");
    for (const CloudRecord& one : {saved, CloudRecord("Vistrel", CloudRecordID{"bare"})}) {
        const QByteArray written = service_.recordToJSON(one, false, *folder);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(written, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << written.toStdString();
        EXPECT_EQ(written.toStdString(), document.toJson(QJsonDocument::Indented).trimmed().toStdString());
    }
}

TEST_F(BackupTest, TheRunPagesCountsAndStopsAsAsked)
{
    addPlain("Vistrel", 450);
    const auto stats = backUp();
    ASSERT_GE(stats.size(), 2);
    EXPECT_EQ(stats[0].recordCount, 450);
    EXPECT_EQ(fileOf("Vistrel").size(), 450);
    EXPECT_EQ(stats[1].recordCount, 0);
    EXPECT_EQ(fileOf("Submission"), QJsonArray());
    EXPECT_EQ(service_.processedCount(), service_.totalCount());
    EXPECT_DOUBLE_EQ(service_.overallProgress(), 1.0);
    EXPECT_EQ(service_.completedRecordTypes().size(), service_.totalCount());
    EXPECT_EQ(service_.currentStatus(), "Backup complete!");
    const QString first = service_.backupFolder();
    EXPECT_TRUE(first.endsWith(QStringLiteral("CloudKit_Backup_") +
                               clock_.now().toLocalTime().toString("yyyy-MM-dd_HH-mm-ss")));

    // The same second gives a new folder, and a cancel before a run is cleared by the run.
    service_.cancel();
    EXPECT_EQ(service_.currentStatus(), "Stopping...");
    backUp();
    EXPECT_EQ(service_.backupFolder(), first + "_2");
    EXPECT_EQ(service_.currentStatus(), "Backup complete!");
    EXPECT_EQ(fileOf("Vistrel").size(), 450);
}

TEST_F(BackupTest, ACancelInTheSecondTypeEndsAfterItsPageAndWritesTheMetadata)
{
    addPlain("Submission", 450);
    CancellingBackupService cancelling(manager_, clock_);
    cancelling.cancelIn = "Submission";
    const auto stats = awaitTask(cancelling.backupAllData(path("backups"), false));
    ASSERT_EQ(stats.size(), 2);
    EXPECT_EQ(stats[1].recordCount, 400);
    EXPECT_FALSE(stats[1].complete);
    EXPECT_EQ(cancelling.processedCount(), 2);
    EXPECT_EQ(cancelling.currentStatus(), "Backup cancelled");
    QFile file(cancelling.backupFolder() + "/backup_metadata.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject metadata = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(metadata["cancelled"], true);
    EXPECT_EQ(metadata["stats"].toArray().size(), 2);
    EXPECT_EQ(metadata["stats"].toArray()[1].toObject()["complete"], false);
}

TEST_F(BackupTest, ACancelDropsThePagesReadAheadWithTheirCopies)
{
    // Three pages of records with an asset each, read ahead of their conversion.
    addWithImage("Thumbnail", 1000);
    CancellingBackupService cancelling(manager_, clock_);
    cancelling.cancelIn = "Thumbnail";
    const auto stats = awaitTask(cancelling.backupAllData(path("backups"), true));
    ASSERT_FALSE(stats.isEmpty());
    EXPECT_EQ(stats.last().recordType, "Thumbnail");
    EXPECT_EQ(stats.last().recordCount, 400);
    EXPECT_FALSE(stats.last().complete);
    const QStringList copies = filesUnder(cancelling.backupFolder() + "/Assets");
    EXPECT_EQ(copies.size(), 400);
    EXPECT_TRUE(std::none_of(copies.cbegin(), copies.cend(),
                             [](const QString& copy) { return copy.startsWith(".incoming"); }));
    EXPECT_FALSE(QFileInfo::exists(cancelling.backupFolder() + "/Assets/.incoming"));
}

// Fails converting the record of the type after the first `failAfter`.
class FailingBackupService : public BackupService {
public:
    using BackupService::BackupService;
    QString failIn;
    int failAfter = 0;

    QByteArray recordToJSON(const CloudRecord& record, bool includeAssets, BackupFolder& folder) override
    {
        if (record.recordType() == failIn && failAfter-- == 0) {
            throw CloudError(CloudError::Code::internalError, "The conversion failed");
        }
        return BackupService::recordToJSON(record, includeAssets, folder);
    }
};

TEST_F(BackupTest, AConversionFailureWinsOverTheFailureOfThePageReadAhead)
{
    addPlain("Vistrel", 450);
    container_->faults().failQueryPage(2,
                                       CloudError(CloudError::Code::networkFailure, "The network went away"));
    FailingBackupService failing(manager_, clock_);
    failing.failIn = "Vistrel";
    const auto stats = awaitTask(failing.backupAllData(path("backups"), false));
    EXPECT_TRUE(stats.isEmpty());
    EXPECT_EQ(failing.lastError(), "The conversion failed");
    EXPECT_EQ(filesUnder(failing.backupFolder()), QStringList());
}

TEST_F(BackupTest, OncePagesHoldCopiesThePageAfterTheNextIsReadAheadAndFailsOnlyAfterThePagesBefore)
{
    // Three pages: while the second is converted, the third is read and has its copies made.
    addWithImage("Vistrel", 1000);
    const CloudError lost(CloudError::Code::networkFailure, "The network went away");
    container_->faults().failQueryPage(3, lost);
    FailingBackupService failing(manager_, clock_);
    failing.failIn = "Vistrel";
    failing.failAfter = 400;
    EXPECT_TRUE(awaitTask(failing.backupAllData(path("backups"), true)).isEmpty());
    EXPECT_EQ(failing.lastError(), "The conversion failed");
    EXPECT_FALSE(QFileInfo::exists(failing.backupFolder() + "/Assets/.incoming"));

    container_->faults().failQueryPage(3, lost);
    QStringList statuses;
    {
        QObject watching;
        QObject::connect(&service_, &BackupService::currentStatusChanged, &watching,
                         [&] { statuses.append(service_.currentStatus()); });
        EXPECT_TRUE(backUp().isEmpty());
    }
    EXPECT_EQ(service_.lastError(), "The network went away");
    EXPECT_EQ(statuses, QStringList({"Backing up Vistrel records...", "Backed up 400 Vistrel records...",
                                     "Backed up 800 Vistrel records..."}));
    const QStringList files = filesUnder(service_.backupFolder());
    EXPECT_EQ(files.size(), 800);
    EXPECT_TRUE(std::all_of(files.cbegin(), files.cend(),
                            [](const QString& file) { return file.startsWith("Assets/Vistrel-"); }));
}

TEST_F(BackupTest, AFailedThirdTypePageStopsTheRunWithoutMetadata)
{
    addPlain("Vistrel", 3);
    container_->faults().failQueryPage(3,
                                       CloudError(CloudError::Code::networkFailure, "The network went away"));
    const auto stats = backUp();
    EXPECT_EQ(stats.size(), 2);
    EXPECT_EQ(service_.lastError(), "The network went away");
    EXPECT_TRUE(std::any_of(logged_.cbegin(), logged_.cend(), [](const AppLogger::Entry& entry) {
        return entry.type == AppLogger::LogType::error && entry.line.contains("Backup failed: <CKError");
    }));
    EXPECT_FALSE(service_.isRunning());
    EXPECT_EQ(service_.currentStatus(), "Backing up UserProfile records...");
    EXPECT_FALSE(QFile::exists(service_.backupFolder() + "/backup_metadata.json"));
    EXPECT_EQ(filesUnder(service_.backupFolder()), QStringList({"Submission.json", "Vistrel.json"}));
}

TEST_F(BackupTest, ABackupThatIsNotWholeNeverVerifies)
{
    addPlain("Vistrel", 3);
    addPlain("Submission", 2);
    save(CloudRecord("Sample", CloudRecordID{"sample"}));
    backUp(false);
    const QString metadataPath = service_.backupFolder() + "/backup_metadata.json";
    QFile file(metadataPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject whole = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    EXPECT_EQ(awaitTask(BackupVerifier(manager_).verify(service_.backupFolder())).differences, QStringList());

    const auto withStats = [&whole](const std::function<void(QJsonArray&)>& change) {
        QJsonObject metadata = whole;
        QJsonArray stats = metadata["stats"].toArray();
        change(stats);
        metadata["stats"] = stats;
        return metadata;
    };
    const auto without = [](const QString& type) {
        return [type](QJsonArray& stats) {
            for (qsizetype i = 0; i < stats.size(); ++i) {
                if (stats[i].toObject()["recordType"] == type) {
                    stats.removeAt(i);
                    return;
                }
            }
            ADD_FAILURE() << "no " << type.toStdString();
        };
    };
    QJsonObject cancelled = whole;
    cancelled["cancelled"] = true;
    const struct {
        const char* what;
        QJsonObject metadata;
        QString difference;
    } cases[] = {
        {"cancelled", cancelled, "The backup was cancelled"},
        {"a type cut short", withStats([](QJsonArray& stats) {
             QJsonObject submission = stats[1].toObject();
             submission["complete"] = false;
             stats[1] = submission;
         }),
         "Submission: the record type was not backed up to its end"},
        {"a known type missing", withStats(without("Submission")),
         "Submission: the record type is not in the backup"},
        {"a type of the database missing", withStats(without("Sample")),
         "Sample: the record type is not in the backup"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(one.metadata).toJson());
        file.close();
        EXPECT_EQ(awaitTask(BackupVerifier(manager_).verify(service_.backupFolder())).differences,
                  QStringList{one.difference});
    }
}

TEST_F(BackupTest, AFileChangedByHandDiffersOrIsNamedWithWhatIsWrong)
{
    for (int i = 0; i < 3; ++i) {
        CloudRecord vistrel("Vistrel", CloudRecordID{QStringLiteral("v%1").arg(i)});
        vistrel.setValue("title", QStringLiteral("Title %1").arg(i));
        save(vistrel);
    }
    backUp(false);
    const QString folder = service_.backupFolder();
    const auto read = [&folder](const QString& name) {
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const QByteArray metadata = read("backup_metadata.json");
    const QByteArray vistrels = read("Vistrel.json");
    const auto changedArray = [](const QByteArray& bytes, const std::function<void(QJsonArray&)>& change) {
        QJsonArray array = QJsonDocument::fromJson(bytes).array();
        change(array);
        return QJsonDocument(array).toJson();
    };
    const auto changedRecord = [&](int index, const std::function<void(QJsonObject&)>& change) {
        return changedArray(vistrels, [&](QJsonArray& array) {
            QJsonObject record = array[index].toObject();
            change(record);
            array[index] = record;
        });
    };
    const auto changedStats = [&](const std::function<void(QJsonArray&)>& change) {
        QJsonObject object = QJsonDocument::fromJson(metadata).object();
        QJsonArray stats = object["stats"].toArray();
        change(stats);
        object["stats"] = stats;
        return QJsonDocument(object).toJson();
    };
    const QString format = "The backup file “%1” isn’t in the correct format: %2";
    const struct {
        const char* what;
        QString file;
        QByteArray bytes;
        QString error; // empty: it reads, with these differences
        QStringList differences;
    } cases[] = {
        {"a records file twice over", "Vistrel.json",
         changedArray(vistrels,
                      [](QJsonArray& array) {
                          for (const QJsonValue& record : QJsonArray(array)) {
                              array.append(record);
                          }
                      }),
         {},
         {"Vistrel/v0: the record is in the backup more than once",
          "Vistrel/v1: the record is in the backup more than once",
          "Vistrel/v2: the record is in the backup more than once"}},
        {"one record twice", "Vistrel.json",
         changedArray(vistrels, [](QJsonArray& array) { array.append(array[1]); }),
         {},
         {"Vistrel/v1: the record is in the backup more than once"}},
        {"a records file copied over an empty type's", "CatalogPage.json", vistrels, {},
         {"CatalogPage/v0: a Vistrel record in the file of CatalogPage",
          "CatalogPage/v1: a Vistrel record in the file of CatalogPage",
          "CatalogPage/v2: a Vistrel record in the file of CatalogPage"}},
        {"a type listed twice", "backup_metadata.json",
         changedStats([](QJsonArray& stats) { stats.append(stats[0]); }), {},
         {"Vistrel: the record type is listed more than once"}},
        {"a records file that is no JSON", "Vistrel.json", "[{\"recordName\": ", format.arg("Vistrel.json", ""), {}},
        {"a records file that is no array", "Vistrel.json", "{}",
         format.arg("Vistrel.json", "it is not a JSON array"), {}},
        {"a record that is no object", "Vistrel.json", changedArray(vistrels, [](QJsonArray& array) {
             array[2] = 7;
         }),
         format.arg("Vistrel.json", "record 3: it is not a JSON object"), {}},
        {"a record without a name", "Vistrel.json",
         changedRecord(0, [](QJsonObject& record) { record.remove("recordName"); }),
         format.arg("Vistrel.json", "record 1: it has no “recordName” or no “recordType”"), {}},
        {"a field of the wrong kind", "Vistrel.json",
         changedRecord(1, [](QJsonObject& record) {
             QJsonObject fields = record["fields"].toObject();
             fields["title"] = 12;
             record["fields"] = fields;
         }),
         format.arg("Vistrel.json", "record 2 (“v1”): field “title”: the value is not of the kind string"),
         {}},
        {"a field of no kind", "Vistrel.json",
         changedRecord(1, [](QJsonObject& record) { record.remove("fieldTypes"); }),
         format.arg("Vistrel.json", "record 2 (“v1”): field “title”: “fieldTypes” gives the field no kind"),
         {}},
        {"a date that is no date", "Vistrel.json",
         changedRecord(2, [](QJsonObject& record) { record["creationDate"] = "yesterday"; }),
         format.arg("Vistrel.json", "record 3 (“v2”): “creationDate” is not an ISO 8601 date"), {}},
        {"a metadata file that is no object", "backup_metadata.json", "[]",
         format.arg("backup_metadata.json", "it is not a JSON object"), {}},
        {"a type that is no type name", "backup_metadata.json", changedStats([](QJsonArray& stats) {
             stats[0] = QJsonObject{{"recordType", "../Vistrel"}};
         }),
         format.arg("backup_metadata.json", "“stats” names a record type “../Vistrel” that is no type name"),
         {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        write(one.file, one.bytes);
        try {
            const BackupVerifier::Result result = awaitTask(BackupVerifier(manager_).verify(folder));
            EXPECT_EQ(one.error, QString()) << "it verified";
            EXPECT_EQ(result.differences, one.differences);
        } catch (const BackupFormatError& error) {
            // A file that does not parse says where the parser stopped.
            EXPECT_EQ(error.localizedDescription().left(one.error.size()), one.error);
            EXPECT_FALSE(one.error.isEmpty()) << error.localizedDescription().toStdString();
        }
        write("backup_metadata.json", metadata);
        write("Vistrel.json", vistrels);
        write("CatalogPage.json", "[]\n");
    }
    const QString unparsed = [&] {
        write("Vistrel.json", "[{\"recordName\": ");
        try {
            awaitTask(BackupVerifier(manager_).verify(folder));
        } catch (const BackupFormatError& error) {
            return error.localizedDescription();
        }
        return QString();
    }();
    EXPECT_TRUE(unparsed.contains(" at byte ")) << unparsed.toStdString();
}

TEST_F(BackupTest, ACancelledRunDiffersFromTheDatabase)
{
    addPlain("Submission", 450);
    CancellingBackupService cancelling(manager_, clock_);
    cancelling.cancelIn = "Submission";
    awaitTask(cancelling.backupAllData(path("backups"), false));
    const QStringList differences =
        awaitTask(BackupVerifier(manager_).verify(cancelling.backupFolder())).differences;
    EXPECT_TRUE(differences.contains("The backup was cancelled"));
    EXPECT_TRUE(differences.contains("Submission: the record type was not backed up to its end"));
    EXPECT_TRUE(differences.contains("UserProfile: the record type is not in the backup"));
}

// Notes the names in the destination while the run converts its first record.
class WatchingBackupService : public BackupService {
public:
    using BackupService::BackupService;
    QString destination;
    QStringList seen;

    QByteArray recordToJSON(const CloudRecord& record, bool includeAssets, BackupFolder& folder) override
    {
        if (seen.isEmpty()) {
            seen = QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        }
        return BackupService::recordToJSON(record, includeAssets, folder);
    }
};

TEST_F(BackupTest, AFolderIsNamedLikeABackupOnlyOnceItsRunEnds)
{
    addPlain("Vistrel", 3);
    const QString name = "CloudKit_Backup_" + clock_.now().toLocalTime().toString("yyyy-MM-dd_HH-mm-ss");
    const QString partial = "." + name + ".partial";
    const auto entries = [this] {
        return QDir(path("backups")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    WatchingBackupService watching(manager_, clock_);
    watching.destination = path("backups");
    awaitTask(watching.backupAllData(path("backups"), false));
    EXPECT_EQ(watching.seen, QStringList{partial});
    EXPECT_EQ(entries(), QStringList{name});
    EXPECT_EQ(watching.backupFolder(), path("backups/" + name));

    // A failed run keeps the name it was written under, and the next run takes the next name.
    container_->faults().failQueryPage(2,
                                       CloudError(CloudError::Code::networkFailure, "The network went away"));
    backUp(false);
    EXPECT_EQ(service_.backupFolder(), path("backups/." + name + "_2.partial"));
    EXPECT_EQ(entries(), QStringList({"." + name + "_2.partial", name}));
    backUp(false);
    EXPECT_EQ(service_.backupFolder(), path("backups/" + name + "_3"));
    EXPECT_EQ(entries(), QStringList({"." + name + "_2.partial", name, name + "_3"}));
}

} // namespace
