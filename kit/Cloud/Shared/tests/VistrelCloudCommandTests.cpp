/*
 * Runs the command-line program as a separate process on a database in the test's temporary
 * folder, and judges it by exit status, JSON lines on standard output and text on standard error.
 * Several tests then open the same folder with SqliteCloudDatabase to check what was really
 * stored, independent of what the program printed. Runs that name the same database build on each
 * other, so seeding has to come before the queries, downloads and profile reads that depend on it.
 */
#include "AssetRecord.h"
#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "ShelfSectionRecord.h"
#include "SqliteCloudDatabase.h"
#include "SubmissionRecord.h"
#include "TemporaryFolderTest.h"
#include "ThumbnailRecord.h"
#include "UserProfileRecord.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The status of -1 holds until run() fills in the exit code, so an untouched Outcome never looks
// like a success.
struct Outcome {
    int status = -1;
    QList<QJsonObject> lines; // standard output, one JSON object a line
    QString errors;
};

class VistrelCloudCommandTest : public TemporaryFolderTest {
protected:
    // Starts one process and waits up to two minutes for it. The database name is resolved inside
    // the temporary folder, so calls with the same name share data and calls with different names
    // are isolated. Output is read only after the process has ended.
    Outcome run(const QStringList& arguments, const QString& database = QStringLiteral("db"))
    {
        QProcess process;
        process.start(QStringLiteral(VISTREL_CLOUD_PATH), QStringList{"--db", path(database)} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome outcome;
        outcome.status = process.exitCode();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(line, &error);
                // A line that is not valid JSON fails the test but is still appended, as an empty
                // object, so later lines keep their positions.
                EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
                outcome.lines.append(document.object());
            }
        }
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }
};

// How many records of each type the database holds, and each record's fields.
QMap<QString, QMap<QString, QString>> contents(const QString& folder)
{
    SqliteCloudDatabase database(folder);
    QMap<QString, QMap<QString, QString>> found;
    for (const QString& type :
         {VistrelRecord::recordType(), ThumbnailRecord::recordType(), AssetRecord::recordType(),
          CatalogRecord::recordType(), CatalogPageRecord::recordType(), ShelfSectionRecord::recordType(),
          UserProfileRecord::recordType(), SubmissionRecord::recordType()}) {
        // The first page comes from the query and each later one from the cursor of the page
        // before, until a page has no cursor.
        CloudQueryPage page = database.query(CloudQuery{type, CloudPredicate::alwaysTrue(), {}});
        for (;;) {
            for (const CloudRecordResult& result : page.matchResults) {
                const auto* record = std::get_if<CloudRecord>(&result.result);
                // Only the number of fields is kept, so two databases compare equal when they hold
                // the same record names with equally many fields, whatever the values. A record
                // that cannot be read becomes "error" and so differs from any count. A type
                // without records gets no entry at all.
                found[type][result.recordID.recordName] =
                    record ? QString::number(record->allKeys().size()) : QStringLiteral("error");
            }
            if (!page.cursor) {
                break;
            }
            page = database.query(*page.cursor);
        }
    }
    return found;
}

} // namespace

TEST_F(VistrelCloudCommandTest, ASeedStoppedAtAnyMomentAndRunAgainEndsWithTheWholeDemo)
{
    // The undisturbed seed is the yardstick for every interrupted one.
    ASSERT_EQ(run({"seed-demo"}, "whole").status, 0);
    const auto whole = contents(path("whole"));
    ASSERT_EQ(whole.value(VistrelRecord::recordType()).size(), 36);
    // Rounds 0, 2 and 4 are stopped once, rounds 1 and 3 twice, so a seed that resumes a
    // half-finished one is itself interrupted. Each round has its own folder and starts from
    // nothing.
    for (int round = 0; round < 5; ++round) {
        const QString folder = QStringLiteral("stopped-%1").arg(round);
        // Stopped once or twice at random moments of the run (a whole run takes about 0.2 s here, more
        // on a loaded machine), then run to the end.
        for (int stop = 0; stop <= round % 2; ++stop) {
            QProcess seed;
            seed.start(QStringLiteral(VISTREL_CLOUD_PATH), {"--db", path(folder), "seed-demo"});
            // Without this wait the delay could run out before the process exists, and there would
            // be nothing to kill.
            ASSERT_TRUE(seed.waitForStarted());
            // The delay is 5 to 249 ms, so some stops may fall after the seed has already
            // finished; the checks hold for those too.
            QThread::msleep(QRandomGenerator::global()->bounded(5, 250));
            seed.kill();
            // The killed process must be gone before the next one opens the same database.
            seed.waitForFinished();
        }
        const Outcome again = run({"seed-demo"}, folder);
        ASSERT_EQ(again.status, 0) << again.errors.toStdString();
        EXPECT_EQ(contents(path(folder)), whole) << "round " << round;
        // value(0) gives an empty object when nothing was printed, so a silent failure shows as a
        // size of 0 and not as an out-of-range access.
        EXPECT_EQ(run({"pages"}, folder).lines.value(0)["pages"].toArray().size(), 3);
    }
    // A whole seed seeded again stays the same.
    ASSERT_EQ(run({"seed-demo"}, "whole").status, 0);
    EXPECT_EQ(contents(path("whole")), whole);
}

TEST_F(VistrelCloudCommandTest, SeedsBrowsesQueriesAndDownloads)
{
    // The rest of this test works on what this one seed leaves in the default database. The order
    // of the names it prints matters too, since the media check below goes by position.
    const Outcome seeded = run({"seed-demo"});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    QStringList names;
    for (const QJsonValue& name : seeded.lines.first()["seeded"].toArray()) {
        names.append(name.toString());
    }
    EXPECT_EQ(names.size(), 36);

    // Every seeded vistrel has all five media records, each with its file in place, and a video of its own.
    {
        SqliteCloudDatabase database(path("db"));
        QSet<QString> checksums;
        QSet<QString> categories;
        for (const QString& name : names) {
            const VistrelRecord vistrel(database.fetch(CloudRecordID{name}));
            checksums.insert(vistrel.checksum());
            categories.insert(vistrel.categoryIdentifier().value_or(QString()));
            EXPECT_FALSE(vistrel.keywords().isEmpty()) << name.toStdString();
            EXPECT_FALSE(vistrel.colors().isEmpty()) << name.toStdString();
            // Only positions 2, 5, 8 and 11 may lack media references. Position 14 also leaves a
            // remainder of 2 but is past the first 12, so it must have all five.
            const bool allMedia = names.indexOf(name) >= 12 || names.indexOf(name) % 3 != 2;
            for (const auto& [reference, key] : QList<std::pair<std::optional<CloudReference>, QString>>{
                     {vistrel.thumbnail(), "image"},
                     {vistrel.asset(), "resource"},
                     {vistrel.largeThumbnail(), "image"},
                     {vistrel.preview(), "resource"},
                     {vistrel.largePreview(), "resource"}}) {
                // A missing reference is skipped only where it is allowed; one that is present is
                // checked in full even there.
                if (!reference && !allMedia) {
                    continue;
                }
                ASSERT_TRUE(reference) << name.toStdString();
                const auto asset = database.fetch(reference->recordID).get<CloudAsset>(key);
                ASSERT_TRUE(asset) << reference->recordID.recordName.toStdString();
                EXPECT_GT(QFileInfo(asset->localPath()).size(), 0) << asset->localPath().toStdString();
            }
        }
        // Checksums were gathered in a set, so 36 entries mean that no two vistrels share one.
        EXPECT_EQ(checksums.size(), 36);
        EXPECT_GE(categories.size(), 8);
    }

    const Outcome pages = run({"pages"});
    ASSERT_EQ(pages.status, 0) << pages.errors.toStdString();
    const QJsonArray catalogPages = pages.lines.first()["pages"].toArray();
    ASSERT_EQ(catalogPages.size(), 3);
    QSet<QString> shelved;
    for (const QJsonValue& page : catalogPages) {
        const QJsonArray sections = page.toObject()["sections"].toArray();
        EXPECT_EQ(sections.size(), 3);
        for (const QJsonValue& section : sections) {
            for (const QJsonValue& vistrel : section.toObject()["vistrels"].toArray()) {
                shelved.insert(vistrel.toString());
            }
        }
    }
    // Equality works both ways: every seeded vistrel is on some shelf, and no shelf names an
    // unknown one. One that is on several shelves counts once.
    EXPECT_EQ(shelved, QSet<QString>(names.cbegin(), names.cend()));

    // The limit sets the page size, not the total: ten records come back with a limit of 2, spread
    // over several output lines, until the last line says there is no more.
    const Outcome query =
        run({"query", "--category", "landscape", "--sort", "popularityScore", "--limit", "2"});
    ASSERT_EQ(query.status, 0) << query.errors.toStdString();
    QList<qint64> scores;
    for (const QJsonObject& page : query.lines) {
        for (const QJsonValue& record : page["records"].toArray()) {
            EXPECT_EQ(record.toObject()["category"].toString(), "landscape");
            scores.append(record.toObject()["popularityScore"].toInteger());
        }
    }
    EXPECT_EQ(scores.size(), 10);
    // Read backwards the scores must not fall, which means highest first with ties allowed. They
    // were collected across all lines, so the order must also hold from one page to the next.
    EXPECT_TRUE(std::is_sorted(scores.crbegin(), scores.crend()));
    EXPECT_FALSE(query.lines.last()["more"].toBool());

    const Outcome download = run({"download", "aurora-ridge", path("out")});
    ASSERT_EQ(download.status, 0) << download.errors.toStdString();
    // The last line lists the files, so the final progress report is the one before it.
    EXPECT_DOUBLE_EQ(download.lines[download.lines.size() - 2]["progress"].toDouble(), 1.0);
    const QJsonObject files = download.lines.last()["files"].toObject();
    EXPECT_EQ(files.size(), 5);
    EXPECT_TRUE(QFile::exists(files["video"].toString()));
}

TEST_F(VistrelCloudCommandTest, BadInputEndsWithOneLineAndAFailingStatus)
{
    // Nothing is seeded here, so "pages" is a proper command that has no catalog to show. The
    // others are no command at all, a limit of zero, an unknown category, a record name shaped
    // like a path, and a record that does not exist.
    const QList<QStringList> cases{
        {},
        {"query", "--limit", "0"},
        {"query", "--category", "jazz"},
        {"download", "../../etc", path("out")},
        {"download", "missing", path("out")},
        {"pages"},
    };
    for (const QStringList& arguments : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_NE(outcome.status, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.lines.isEmpty()) << arguments.join(' ').toStdString();
        // With the trailing newline trimmed, no newline may remain, so the message is a single
        // line. The prefix check below also rules out empty output.
        EXPECT_EQ(outcome.errors.trimmed().count('\n'), 0) << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.startsWith("vistrel-cloud: ")) << outcome.errors.toStdString();
    }
    // The failed downloads may have created the output folder, but must not have left anything in
    // it.
    EXPECT_FALSE(QDir(path("out")).exists() && !QDir(path("out")).isEmpty());
}

TEST_F(VistrelCloudCommandTest, SeedsABulkDatabase)
{
    const Outcome seeded = run({"seed-bulk", "30", "--profiles", "50", "--periods", "3"});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    EXPECT_EQ(seeded.lines.first(), QJsonObject({{"vistrels", 30}, {"profiles", 50}, {"periods", 3}}));
    const Outcome query = run({"query", "--limit", "400"});
    ASSERT_EQ(query.status, 0) << query.errors.toStdString();
    // The limit of 400 is above the 30 records, so they all fit in the first line.
    EXPECT_EQ(query.lines.first()["records"].toArray().size(), 30);
    // Shaped as catalog vistrels: the thumbnail is a record of its own.
    SqliteCloudDatabase database(path("db"));
    const CloudQueryPage vistrels =
        database.query(CloudQuery{VistrelRecord::recordType(), CloudPredicate::alwaysTrue(), {}});
    ASSERT_EQ(vistrels.matchResults.size(), 30);
    // std::get throws if the first match is an error instead of a record, which fails the test.
    const VistrelRecord vistrel(std::get<CloudRecord>(vistrels.matchResults.first().result));
    ASSERT_TRUE(vistrel.thumbnail());
    const CloudRecord thumbnail = database.fetch(vistrel.thumbnail()->recordID);
    EXPECT_EQ(thumbnail.recordType(), QStringLiteral("Thumbnail"));
    EXPECT_TRUE(thumbnail.get<CloudAsset>(QStringLiteral("image")));
    EXPECT_EQ(run({"seed-bulk", "-1"}).status, 1);
}

namespace {

QStringList fieldKeys(const QJsonObject& profile)
{
    QStringList keys = profile.value("fields").toObject().keys();
    keys.sort();
    return keys;
}

} // namespace

TEST_F(VistrelCloudCommandTest, SeededProfilesAreReadAsEachReaderMay)
{
    const Outcome seeded = run({"seed-profiles"});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    ASSERT_EQ(seeded.lines.size(), 1);
    EXPECT_EQ(seeded.lines[0].value("published").toInt(), 130);

    SqliteCloudDatabase database(path("db"));
    // The two records that cannot be decoded still count here: only their title is spoiled, so the
    // author still matches.
    EXPECT_EQ(database.query(CloudQuery{VistrelRecord::recordType(),
                                        CloudPredicate::equal("author", CloudReference{CloudRecordID{"alice"}}),
                                        {}})
                  .matchResults.size(),
              130);
    // Each match holds either a record or an error. The seeder spoils exactly two vistrels,
    // numbers 5 and 70.
    const int unreadable = [&] {
        int count = 0;
        for (const CloudRecordResult& result :
             database.query(CloudQuery{VistrelRecord::recordType(), CloudPredicate::alwaysTrue(), {}}).matchResults) {
            count += std::holds_alternative<CloudError>(result.result);
        }
        return count;
    }();
    EXPECT_EQ(unreadable, 2);
    const UserProfileRecord alice(database.fetch(UserProfileRecord::recordID(CloudRecordID{"alice"})));
    EXPECT_EQ(alice.favorites().size(), 61);

    // Bob's profile is private. Bob and the administrator get every field that was set, while
    // alice gets only the two that say whose it is and that it is not public. The keys are written
    // in sorted order to match fieldKeys().
    const struct {
        const char* reader;
        QStringList keys;
    } cases[] = {
        {"bob", {"avatarLarge", "bio", "displayName", "public", "user"}},
        {"admin", {"avatarLarge", "bio", "displayName", "public", "user"}},
        {"alice", {"public", "user"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        // run() cannot set an environment, so the process is started by hand. All three readers
        // get the same administrator list, so only the name given with --as makes the difference.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VISTREL_CLOUD_ADMIN_IDS", "admin");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VISTREL_CLOUD_PATH), {"--db", path("db"), "--as", c.reader, "profile", "bob"});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QJsonObject profile = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        EXPECT_EQ(fieldKeys(profile), c.keys);
    }
    // A slash is not accepted in the name of the acting user.
    EXPECT_NE(run({"--as", "a/b", "profile", "bob"}).status, 0);
}
