#include "CloudFixtureBuilder.h"
#include "PeriodStatsRecord.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct Outcome {
    int status = -1;
    QStringList lines;  // standard output: one JSON document
    QJsonObject result; // that document
    QString errors;     // the jobs' printed and logged lines, progress reports
};

class VistrelAdminCommandTest : public TemporaryFolderTest {
protected:
    VistrelAdminCommandTest()
    {
        SqliteCloudDatabase database(path("db"));
        administrator_ = database.localUserRecordID().recordName;
        builder(database);
    }
    void builder(SqliteCloudDatabase& database)
    {
        CloudFixtureBuilder fixtures(database);
        fixtures.addVistrels("v", 3);
        fixtures.addProfile("_ann", "Ann", true, {"v-0001"}, {"v-0000", "v-0001"});
        fixtures.addProfile("_ben", "Ben", true, {}, {"v-0000"});
        fixtures.addLegacyUser("_old", {"v-0002"}, {"v-0002"});
        PeriodStatsRecord period("period-2026-03-01");
        period.setStats({{"v-0000", {2, 0}}, {"v-0001", {1, 1}}});
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        database.save(period.record());
    }

    Outcome run(const QStringList& arguments, const QString& administrators = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VISTREL_CLOUD_ADMIN_IDS", administrators);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VISTREL_ADMIN_PATH),
                      QStringList{"--db", path("db"), "--cache-dir", path("cache")} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome outcome;
        outcome.status = process.exitCode();
        outcome.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(outcome.lines.size(), 1) << outcome.lines.join('\n').toStdString();
        if (!outcome.lines.isEmpty()) {
            QJsonParseError error;
            outcome.result = QJsonDocument::fromJson(outcome.lines.last().toUtf8(), &error).object();
            EXPECT_EQ(error.error, QJsonParseError::NoError) << outcome.lines.last().toStdString();
        }
        return outcome;
    }

    // The first vistrel gets a thumbnail, so that a backup holds an asset copy.
    void giveAThumbnail()
    {
        SqliteCloudDatabase database(path("db"));
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        CloudRecord vistrel = database.fetch(CloudRecordID{"v-0000"});
        vistrel.setValue("thumbnail", CloudAsset::fromLocalFile(writeFile("thumb.jpg", "thumbnail")));
        database.save(vistrel);
    }

    void addManySubmissions()
    {
        SqliteCloudDatabase database(path("db"));
        QList<CloudRecord> submissions;
        for (int i = 0; i < 6000; ++i) {
            submissions.append(CloudRecord("Submission", CloudRecordID{QStringLiteral("s%1").arg(i)}));
        }
        for (qsizetype start = 0; start < submissions.size(); start += 400) {
            database.modify(submissions.mid(start, 400), {});
        }
    }

    // Starts a backup of 6000 submissions and returns once it has written their first page. Each page
    // waits, so that a signal comes while pages are left.
    void startBackupOfManySubmissions(QProcess& process, bool add = true)
    {
        if (add) {
            addManySubmissions();
        }
        QProcessEnvironment slowed = QProcessEnvironment::systemEnvironment();
        slowed.insert("VISTREL_CLOUD_DELAY_MS", "200");
        process.setProcessEnvironment(slowed);
        process.start(QStringLiteral(VISTREL_ADMIN_PATH), {"--db", path("db"), "backup", path("backups")});
        ASSERT_TRUE(process.waitForStarted());
        QString errors;
        while (!errors.contains("Backed up 400 Submission records...") &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            errors += QString::fromUtf8(process.readAllStandardError());
        }
        ASSERT_EQ(process.state(), QProcess::Running) << errors.toStdString();
    }

    QString administrator_;
};

} // namespace

TEST_F(VistrelAdminCommandTest, WriteCommandsNeedAnAdministratorIdentity)
{
    const Outcome who = run({"whoami"});
    ASSERT_EQ(who.status, 0) << who.errors.toStdString();
    EXPECT_EQ(who.result, QJsonObject({{"user", administrator_}, {"administrator", false}}));

    const Outcome refused = run({"popularity-update"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.result["error"].toString().startsWith("Permission denied"));
    EXPECT_TRUE(refused.result["error"].toString().contains(administrator_));
    EXPECT_FALSE(QFile::exists(path("cache/build-state.plist")));

    const Outcome updated = run({"popularity-update"}, "_someone," + administrator_);
    ASSERT_EQ(updated.status, 0) << updated.errors.toStdString();
    EXPECT_TRUE(updated.errors.contains("📊 Starting popularity calculation...\n"));
    EXPECT_TRUE(updated.errors.contains("✅ Popularity calculation complete!\n"));
    EXPECT_EQ(updated.result["written"].toInt(), 2);
    EXPECT_TRUE(updated.errors.contains("  → Bootstrapping engagement aggregation..."));
    EXPECT_TRUE(QFile::exists(path("cache/build-state.plist")));

    const Outcome top = run({"popularity-top", "2"});
    ASSERT_EQ(top.status, 0) << top.errors.toStdString();
    const QJsonArray vistrels = top.result["vistrels"].toArray();
    ASSERT_EQ(vistrels.size(), 2);
    EXPECT_EQ(vistrels[0].toObject()["recordName"], "v-0001");
    EXPECT_EQ(vistrels[0].toObject()["popularityScore"], 3);
    EXPECT_EQ(vistrels[1].toObject()["popularityScore"], 2);
}

TEST_F(VistrelAdminCommandTest, ADatabaseFolderThatIsNotThereIsNamedAndNeverMade)
{
    const QString file = writeFile("plain", "not a folder");
    const struct {
        const char* what;
        QString folder;
        QString error;
    } cases[] = {
        {"a missing folder", path("missing"),
         "The database folder " + path("missing") +
             " does not exist: give the folder of an existing database with --db"},
        {"a folder below a missing one", path("missing/db"),
         "The database folder " + path("missing/db") +
             " does not exist: give the folder of an existing database with --db"},
        {"a file", file, "The database folder " + file + " is not a folder"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        QProcess process;
        process.start(QStringLiteral(VISTREL_ADMIN_PATH), {"--db", one.folder, "backup", path("backups")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["error"].toString(),
                  one.error);
        EXPECT_FALSE(QFile::exists(path("missing")));
        EXPECT_FALSE(QFile::exists(path("backups")));
    }
}

TEST_F(VistrelAdminCommandTest, PeriodQueriesAndRefusedArguments)
{
    const Outcome periods = run({"popularity-periods"});
    ASSERT_EQ(periods.status, 0) << periods.errors.toStdString();
    EXPECT_EQ(periods.result["periods"].toArray(), QJsonArray({"2026-03-01"}));

    const Outcome top = run({"popularity-period-top", "2026-03-01", "1"});
    ASSERT_EQ(top.status, 0) << top.errors.toStdString();
    EXPECT_EQ(top.result["top"].toArray(),
              QJsonArray({QJsonObject{
                  {"vistrelId", "v-0001"}, {"libraryCount", 1}, {"favoritesCount", 1}, {"score", 3}}}));

    const Outcome missing = run({"popularity-period", "1999-01-01"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.result.contains("error"));

    for (const QStringList& refused : QList<QStringList>{{"popularity-top", "-1"},
                                                         {"popularity-period-top", "2026-03-01", "-5"},
                                                         {"popularity-top"},
                                                         {"no-such-command"}}) {
        const Outcome outcome = run(refused);
        EXPECT_EQ(outcome.status, 2) << refused.join(' ').toStdString();
        EXPECT_TRUE(outcome.result.contains("error"));
    }
}

TEST_F(VistrelAdminCommandTest, MigrationAndUsersPopularityTellFailuresByStatus)
{
    const QString users = writeFile("users.txt", "# legacy users\n_old\n_gone\n");
    const Outcome refused = run({"migrate-profiles", "--file", users});
    EXPECT_EQ(refused.status, 1);

    const Outcome migrated = run({"migrate-profiles", "--file", users}, administrator_);
    EXPECT_EQ(migrated.status, 1) << "one user has no legacy record";
    EXPECT_TRUE(migrated.errors.contains("🔄 Migrating user _old:"));
    EXPECT_EQ(migrated.result["newlyMigrated"].toInt(), 1);
    EXPECT_EQ(migrated.result["failed"].toArray(), QJsonArray({"_gone"}));

    const Outcome status = run({"migrate-profiles", "--status"});
    ASSERT_EQ(status.status, 0) << status.errors.toStdString();
    EXPECT_EQ(status.result["userProfiles"].toInt(), 3);

    const Outcome scored = run({"users-popularity", users}, administrator_);
    ASSERT_EQ(scored.status, 0) << scored.errors.toStdString();
    EXPECT_TRUE(scored.errors.contains("   - Top 5 scores: [3]"));
    EXPECT_EQ(scored.result["written"].toInt(), 1);

    const Outcome unreadable = run({"users-popularity", path("nothing.txt")}, administrator_);
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.result["error"].toString(), "Failed to read file");
    EXPECT_EQ(run({"migrate-profiles", "--everything"}).status, 2);
}

TEST_F(VistrelAdminCommandTest, BackupWithAssetsVerifiesAndOneChangedByteIsOneDifference)
{
    giveAThumbnail();
    const Outcome backup = run({"backup", path("backups"), "--assets"});
    ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
    const QString folder = backup.result["folder"].toString();
    EXPECT_TRUE(backup.errors.contains("  → Backup complete!"));
    EXPECT_EQ(backup.result["stats"].toArray()[0].toObject()["recordCount"], 3);

    const Outcome verified = run({"backup-verify", folder});
    ASSERT_EQ(verified.status, 0) << verified.errors.toStdString();
    EXPECT_EQ(QJsonDocument(verified.result).toJson(QJsonDocument::Compact),
              R"({"differences":[],"records":7})");

    QFile copy(folder + "/Assets/v-0000_thumbnail.jpg");
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    copy.write("T");
    copy.close();
    const Outcome changed = run({"backup-verify", folder});
    EXPECT_EQ(changed.status, 1);
    EXPECT_EQ(changed.result["differences"].toArray(),
              QJsonArray({"Vistrel/v-0000: the field thumbnail differs"}));
}

TEST_F(VistrelAdminCommandTest, ABackupOfManyPagesHoldsEachRecordOnceInOrderWithItsCopy)
{
    // Pages after the first are read two at once.
    QStringList names;
    {
        SqliteCloudDatabase database(path("db"));
        const CloudAsset image = CloudAsset::fromLocalFile(writeFile("image.jpg", "image"));
        QList<CloudRecord> thumbnails;
        for (int i = 0; i < 2345; ++i) {
            CloudRecord thumbnail("Thumbnail", CloudRecordID{QStringLiteral("t%1").arg(i)});
            thumbnail.setValue("image", image);
            thumbnails.append(thumbnail);
            names.append(thumbnail.recordID().recordName);
        }
        for (qsizetype start = 0; start < thumbnails.size(); start += 400) {
            database.modify(thumbnails.mid(start, 400), {});
        }
    }
    names.sort();
    const Outcome backup = run({"backup", path("backups"), "--assets"});
    ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
    const QString folder = backup.result["folder"].toString();
    QFile file(folder + "/Thumbnail.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList written;
    for (const QJsonValue& record : QJsonDocument::fromJson(file.readAll()).array()) {
        written.append(record["recordName"].toString());
        EXPECT_EQ(record["fields"]["image"]["filename"].toString(), written.last() + "_image.jpg");
    }
    EXPECT_EQ(written, names);
    EXPECT_EQ(QDir(folder + "/Assets").entryList({"t*"}, QDir::Files | QDir::Hidden).size(), names.size());
    const Outcome verified = run({"backup-verify", folder});
    ASSERT_EQ(verified.status, 0) << verified.errors.toStdString();
    EXPECT_EQ(verified.result["differences"].toArray(), QJsonArray());
}

TEST_F(VistrelAdminCommandTest, AnInterruptInTheSecondTypeKeepsWhatWasWritten)
{
    // The keyboard's interrupt, a service manager's stop and a closed terminal all stop it as a cancel.
    addManySubmissions();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        startBackupOfManySubmissions(process, false);
        ASSERT_FALSE(HasFatalFailure());
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130);
        const QJsonObject result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        EXPECT_EQ(result["cancelled"], true);
        const QJsonArray stats = result["stats"].toArray();
        ASSERT_EQ(stats.size(), 2);
        EXPECT_EQ(stats[1].toObject()["complete"], false);
        EXPECT_LT(stats[1].toObject()["recordCount"].toInt(), 6000);
        EXPECT_TRUE(QFile::exists(result["folder"].toString() + "/backup_metadata.json"));
        // Nothing is left half written: no folder or file under the name it has while written.
        const QStringList hidden =
            QDir(path("backups")).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(hidden, QStringList());
        EXPECT_EQ(QDir(result["folder"].toString()).entryList({".*"}, QDir::AllEntries | QDir::Hidden |
                                                                           QDir::NoDotAndDotDot),
                  QStringList());

        const Outcome verified = run({"backup-verify", result["folder"].toString()});
        EXPECT_EQ(verified.status, 1);
        const QJsonArray differences = verified.result["differences"].toArray();
        EXPECT_TRUE(differences.contains("The backup was cancelled")) << verified.lines.join('\n').toStdString();
        EXPECT_TRUE(differences.contains("Submission: the record type was not backed up to its end"));
    }
}

TEST_F(VistrelAdminCommandTest, AKilledBackupLeavesNoFolderNamedLikeABackup)
{
    QProcess process;
    startBackupOfManySubmissions(process);
    ASSERT_FALSE(HasFatalFailure());
    process.kill();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QStringList left =
        QDir(path("backups")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(".CloudKit_Backup_") && left.first().endsWith(".partial"))
        << left.first().toStdString();
    const Outcome verified = run({"backup-verify", path("backups/" + left.first())});
    EXPECT_EQ(verified.status, 1);
}

TEST_F(VistrelAdminCommandTest, BackupVerifyReadsOnlyRegularFilesInsideTheBackup)
{
    giveAThumbnail();
    const Outcome backup = run({"backup", path("backups"), "--assets"});
    ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
    const QString folder = backup.result["folder"].toString();
    const QString copy = folder + "/Assets/v-0000_thumbnail.jpg";
    const QString records = folder + "/Vistrel.json";
    const QString outside = writeFile("outside.jpg", "thumbnail");
    const struct {
        const char* what;
        QString file;
        std::function<void(const QString&)> put;
        QString reason;
    } cases[] = {
        {"a FIFO asset", copy,
         [](const QString& file) { ::mkfifo(QFile::encodeName(file).constData(), 0600); },
         "it is not a regular file"},
        {"an asset linked to /dev/zero", copy, [](const QString& file) { QFile::link("/dev/zero", file); },
         "it is a symbolic link"},
        {"an asset linked out of the backup", copy, [&](const QString& file) { QFile::link(outside, file); },
         "it is a symbolic link"},
        {"a FIFO record file", records,
         [](const QString& file) { ::mkfifo(QFile::encodeName(file).constData(), 0600); },
         "it is not a regular file"},
        {"a record file linked to /dev/zero", records,
         [](const QString& file) { QFile::link("/dev/zero", file); }, "it is a symbolic link"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const QString kept = one.file + ".kept";
        ASSERT_TRUE(QFile::rename(one.file, kept));
        one.put(one.file);
        const Outcome verified = run({"backup-verify", folder});
        EXPECT_EQ(verified.status, 1);
        EXPECT_EQ(verified.result["error"].toString(), "Could not read " + one.file + ": " + one.reason);
        ASSERT_TRUE(QFile::remove(one.file));
        ASSERT_TRUE(QFile::rename(kept, one.file));
    }
    EXPECT_EQ(run({"backup-verify", folder}).status, 0);

    // A copy that is missing is a difference, as a changed one is.
    ASSERT_TRUE(QFile::remove(copy));
    const Outcome missing = run({"backup-verify", folder});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.result["differences"].toArray(),
              QJsonArray({"Vistrel/v-0000: the field thumbnail differs"}));
}

TEST_F(VistrelAdminCommandTest, SnapshotsPeriodsAndTrending)
{
    {
        SqliteCloudDatabase database(path("db"));
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        PeriodStatsRecord empty("period-2026-02-22");
        empty.setStats({});
        database.save(empty.record());
        CloudRecord legacy("PopularitySnapshot", CloudRecordID{"snapshot-1"});
        legacy.setValue("periodIdentifier", CloudValue(QStringLiteral("2025-W01")));
        legacy.setValue("vistrel", CloudValue(CloudReference{CloudRecordID{"v-0002"}}));
        legacy.setValue("score", CloudValue(qint64(4)));
        database.save(legacy);
    }
    EXPECT_EQ(run({"snapshot"}).status, 1);
    const Outcome snapshot = run({"snapshot", "--period", "2026-03-08"}, administrator_);
    ASSERT_EQ(snapshot.status, 0) << snapshot.errors.toStdString();
    EXPECT_EQ(snapshot.result, QJsonObject({{"period", "2026-03-08"}, {"recordName", "period-2026-03-08"}}));
    EXPECT_TRUE(snapshot.errors.contains("📸 Found 3 vistrels with stats"));
    EXPECT_TRUE(snapshot.errors.contains("  → Snapshot saved for 3 vistrels"));

    const Outcome periods = run({"periods"});
    ASSERT_EQ(periods.status, 0) << periods.errors.toStdString();
    EXPECT_EQ(periods.result["periods"].toArray(),
              QJsonArray({QJsonObject{{"identifier", "2026-03-08"}, {"date", "2026-03-08T00:00:00Z"}},
                          QJsonObject{{"identifier", "2026-03-01"}, {"date", "2026-03-01T00:00:00Z"}},
                          QJsonObject{{"identifier", "2026-02-22"}, {"date", "2026-02-22T00:00:00Z"}}}));
    const Outcome resolved = run({"resolve-periods"});
    EXPECT_EQ(resolved.result,
              QJsonObject(
                  {{"current", "2026-03-08"}, {"previous", "2026-03-01"}, {"beforePrevious", "2026-02-22"}}));

    const Outcome trending =
        run({"trending", "--current", "2026-03-01", "--previous", "2026-02-22", "--limit", "1"});
    ASSERT_EQ(trending.status, 0) << trending.errors.toStdString();
    EXPECT_EQ(trending.result["vistrels"].toArray(), QJsonArray({QJsonObject{{"recordName", "v-0001"},
                                                                             {"title", "v-0001"},
                                                                             {"currentScore", 3},
                                                                             {"previousScore", 0},
                                                                             {"delta", 3}}}));
    const QString allowed = writeFile("allowed.txt", "# the pool\nv-0000\n");
    const Outcome pooled =
        run({"trending", "--current", "2026-03-01", "--previous", "2026-02-22", "--allowed", allowed});
    ASSERT_EQ(pooled.result["vistrels"].toArray().size(), 1);
    EXPECT_EQ(pooled.result["vistrels"].toArray()[0].toObject()["recordName"], "v-0000");

    // The newest snapshot equals the one before: nothing grew this week.
    const Outcome week = run({"trending-ids"});
    EXPECT_EQ(week.result, QJsonObject({{"window", "week"}, {"ids", QJsonArray()}}));
    const Outcome popular = run({"popular", "--limit", "2"});
    ASSERT_EQ(popular.status, 0) << popular.errors.toStdString();
    EXPECT_EQ(popular.result["vistrels"].toArray(),
              QJsonArray({QJsonObject{{"recordName", "v-0001"}, {"title", "v-0001"}},
                          QJsonObject{{"recordName", "v-0000"}, {"title", "v-0000"}}}));

    const Outcome history = run({"trending-history", "--at", "2026-03-04T12:00:00Z"});
    ASSERT_EQ(history.status, 0) << history.errors.toStdString();
    EXPECT_EQ(history.result,
              QJsonObject({{"weeks", QJsonArray({"trending-history-2026-W09", "trending-history-2026-W08",
                                                 "trending-history-2026-W07", "trending-history-2026-W06"})},
                           {"history", QJsonObject()}}));

    EXPECT_EQ(run({"migrate-snapshots"}).status, 1);
    const Outcome migrated = run({"migrate-snapshots"}, administrator_);
    ASSERT_EQ(migrated.status, 0) << migrated.errors.toStdString();
    EXPECT_TRUE(migrated.errors.contains("✅ Successfully migrated period: 2025-W01"));

    for (const QStringList& refused : QList<QStringList>{{"trending-ids", "--window", "year"},
                                                         {"trending", "--limit", "-1"},
                                                         {"trending", "--limit"},
                                                         {"trending", "--current", "a", "--current", "b"},
                                                         {"trending-history", "--at", "yesterday"},
                                                         {"popular", "--top", "3"},
                                                         {"periods", "extra"}}) {
        const Outcome outcome = run(refused);
        EXPECT_EQ(outcome.status, 2) << refused.join(' ').toStdString();
        EXPECT_TRUE(outcome.result.contains("error"));
    }
}
