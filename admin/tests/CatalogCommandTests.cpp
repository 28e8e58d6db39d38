#include "CategoryRecord.h"
#include "AppLogger.h"
#include "CloudFixtureBuilder.h"
#include "LogExport.h"
#include "PrivateJournal.h"
#include "TemporaryFolderTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QJsonObject result; // standard output, one JSON document
    QString errors;     // printed and logged lines, progress
};

// vistrel-admin's catalog sub-commands over a seeded database in the test's folder.
class CatalogCommandTest : public TemporaryFolderTest {
protected:
    CatalogCommandTest()
    {
        SqliteCloudDatabase database(path("db"));
        user_ = database.localUserRecordID().recordName;
        CloudFixtureBuilder fixtures(database);
        fixtures.addVistrels("cozy", 30);
        fixtures.addVistrels("space", 12);
    }

    QProcess* start(const QStringList& arguments, bool administrator)
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VISTREL_CLOUD_ADMIN_IDS", administrator ? user_ : QString());
        environment.insert("XDG_DATA_HOME", path("data"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(VISTREL_ADMIN_PATH),
                       QStringList{"--db", path("db"), "--cache-dir", path("cache")} + arguments);
        return process;
    }

    static Outcome finish(QProcess* process, const QString& alreadyRead = {})
    {
        EXPECT_TRUE(process->waitForFinished(300000));
        Outcome outcome;
        outcome.status = process->exitCode();
        const QByteArray output = process->readAllStandardOutput();
        outcome.errors = alreadyRead + QString::fromUtf8(process->readAllStandardError());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << output.toStdString();
        EXPECT_TRUE(document.isObject()) << output.toStdString();
        outcome.result = document.object();
        delete process;
        return outcome;
    }

    Outcome run(const QStringList& arguments, bool administrator = true)
    {
        return finish(start(arguments, administrator));
    }

    // Starts the command, waits for `line` on standard error, then interrupts it.
    Outcome interruptAt(const QStringList& arguments, const QString& line)
    {
        QProcess* process = start(arguments, true);
        EXPECT_TRUE(process->waitForStarted());
        QString errors;
        while (!errors.contains(line) && process->state() == QProcess::Running) {
            process->waitForReadyRead(100);
            errors += QString::fromUtf8(process->readAllStandardError());
        }
        EXPECT_TRUE(errors.contains(line));
        ::kill(pid_t(process->processId()), SIGINT);
        return finish(process, errors);
    }

    QStringList recordNames(const QString& recordType)
    {
        SqliteCloudDatabase database(path("db"));
        QStringList names;
        CloudQueryPage page = database.query(CloudQuery{recordType, CloudPredicate::alwaysTrue(), {}});
        for (;;) {
            for (const CloudRecordResult& result : page.matchResults) {
                names.append(result.recordID.recordName);
            }
            if (!page.cursor) {
                return names;
            }
            page = database.query(*page.cursor);
        }
    }

    QString user_;
};

TEST_F(CatalogCommandTest, TheLoggersLinesGoToStandardErrorAndToTheJournal)
{
    Outcome rebuilt;
    QStringList exported;
    const QString skipReason = PrivateJournal::runWithJournal([&] {
        rebuilt = run({"search-index", "rebuild"});
        PrivateJournal::sync();
        exported = LogExport::exportLogs(AppLogger::predicate({{std::nullopt, QString("vistrel-admin")}}), 1,
                                         1000, false);
    });
    if (!skipReason.isEmpty()) {
        GTEST_SKIP() << "no journal socket and no private journal: " << skipReason.toStdString();
    }
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.errors.toStdString();
    const QString line = "Rebuilt search index from all vistrels (";
    EXPECT_TRUE(rebuilt.errors.contains(line)) << rebuilt.errors.toStdString();
    EXPECT_EQ(exported.filter(line).size(), 1) << exported.join('\n').toStdString();
}

TEST_F(CatalogCommandTest, EachSubCommandAnswersOneJsonDocumentAndReportsOnStandardError)
{
    const Outcome who = run({"whoami"});
    ASSERT_EQ(who.status, 0) << who.errors.toStdString();
    EXPECT_EQ(who.result["administrator"], true);

    const Outcome rebuilt = run({"catalog", "rebuild", "--preserve-trending"});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.errors.toStdString();
    EXPECT_EQ(rebuilt.result["catalog"], "main_discover_v2");
    EXPECT_TRUE(rebuilt.errors.contains("Step 4/5: Fetching vistrel records...\n"));
    EXPECT_TRUE(rebuilt.errors.contains("Retrieved 42 vistrel records\n"));
    EXPECT_TRUE(rebuilt.errors.contains("Rebuilt catalog.\n"));

    const Outcome shown = run({"catalog", "show"});
    ASSERT_EQ(shown.status, 0) << shown.errors.toStdString();
    QStringList sections;
    for (const QJsonValue& page : shown.result["pages"].toArray()) {
        for (const QJsonValue& section : page.toObject()["sections"].toArray()) {
            sections.append(section.toObject()["identifier"].toString());
        }
    }
    EXPECT_TRUE(sections.contains("discover_cozy"));
    EXPECT_TRUE(sections.contains("discover_space"));

    const Outcome pages = run({"catalog", "pages"});
    ASSERT_EQ(pages.status, 0) << pages.errors.toStdString();
    EXPECT_FALSE(pages.result["pages"].toArray().isEmpty());
    const Outcome definitions = run({"catalog", "definitions"});
    EXPECT_EQ(definitions.result["sections"].toArray().size(), 17);
    EXPECT_EQ(definitions.result["pages"].toArray().size(), 9);

    const Outcome page = run({"catalog", "rebuild-page", "discover_interest_cute", "--preserve-trending"});
    ASSERT_EQ(page.status, 0) << page.errors.toStdString();
    EXPECT_TRUE(page.errors.contains("Rebuilt catalog page 'discover_interest_cute'.\n"));
    const Outcome missing = run({"catalog", "rebuild-page", "nowhere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.result["error"], "No managed catalog page definition exists for 'nowhere'.");
    const Outcome notACatalog =
        run({"catalog", "rebuild-page", "discover_base", "--catalog", "discover_interest_cute"});
    EXPECT_EQ(notACatalog.status, 1);
    EXPECT_TRUE(notACatalog.result["error"].toString().contains("is a CatalogPage, not a Catalog"))
        << notACatalog.result["error"].toString().toStdString();

    const Outcome indexed = run({"search-index", "rebuild"});
    ASSERT_EQ(indexed.status, 0) << indexed.errors.toStdString();
    EXPECT_TRUE(indexed.errors.contains("Rebuilt search index from all vistrels (32 keywords).\n"))
        << indexed.errors.toStdString();
    EXPECT_FALSE(indexed.result["lastSearchIndexRebuildAt"].isNull());
    const Outcome again = run({"search-index", "rebuild"});
    EXPECT_TRUE(again.errors.contains("No modified vistrels found for search index rebuild.\n") ||
                again.errors.contains("Incrementally rebuilt search index from "));
    const Outcome set = run({"search-index", "set-count", "cozy", "3"});
    EXPECT_EQ(set.result, QJsonObject({{"keyword", "cozy"}, {"count", 3}}));

    const Outcome keywords = run({"keywords", "rebuild"});
    ASSERT_EQ(keywords.status, 0) << keywords.errors.toStdString();
    EXPECT_FALSE(keywords.result["lastKeywordsRebuildAt"].isNull());
    const Outcome migrated = run({"categories", "migrate"});
    EXPECT_TRUE(migrated.errors.contains("Done migrating categories\n"));

    const QString table =
        writeFile("categories.json", R"([{"name": "Nature", "symbol": "leaf", "identifier": "nature"}])");
    const Outcome saved = run({"categories", "save", table});
    ASSERT_EQ(saved.status, 0) << saved.errors.toStdString();
    const QString name = saved.result["saved"].toArray()[0].toObject()["recordName"].toString();
    EXPECT_EQ(name, name.toUpper());
    const Outcome listed = run({"categories", "list"});
    ASSERT_EQ(listed.result["categories"].toArray().size(), 1);
    EXPECT_EQ(listed.result["categories"].toArray()[0].toObject()["identifier"], "nature");
    const Outcome wrongTable = run({"resolutions", "delete", name});
    EXPECT_EQ(wrongTable.status, 1);
    EXPECT_TRUE(wrongTable.result["error"].toString().contains("is a Category, not a Resolution"));
    const QString bad = writeFile("bad.json", R"([{"name": 3}])");
    const Outcome refusedFile = run({"resolutions", "save", bad});
    EXPECT_EQ(refusedFile.status, 1);
    EXPECT_TRUE(recordNames("Resolution").isEmpty());
    EXPECT_EQ(run({"categories", "delete", name}).status, 0);
    EXPECT_TRUE(recordNames("Category").isEmpty());

    const Outcome dashboard = run({"dashboard"});
    ASSERT_EQ(dashboard.status, 0) << dashboard.errors.toStdString();
    EXPECT_EQ(dashboard.result["tiers"].toArray(), QJsonArray({QJsonObject{{"tier", "HD"}, {"count", 42}}}));
    EXPECT_TRUE(dashboard.errors.contains("Resolution tiers\n  HD         42\n"));
    EXPECT_FALSE(run({"dashboard", "--json"}).errors.contains("Resolution tiers"));

    const Outcome cache = run({"cache", "show"});
    EXPECT_EQ(cache.result["keywordSnapshots"], 42);

    EXPECT_EQ(run({"catalog", "rebuild", "--curated"}).status, 2);
    EXPECT_EQ(run({"search-index", "set-count", "cozy", "many"}).status, 2);
    EXPECT_EQ(run({"categories", "list", "extra"}).status, 2);
}

TEST_F(CatalogCommandTest, APlainIdentityIsRefusedEveryWriteAndNothingChanges)
{
    const QString table =
        writeFile("categories.json", R"([{"name": "N", "symbol": "s", "identifier": "n"}])");
    for (const QStringList& write : QList<QStringList>{{"catalog", "rebuild"},
                                                       {"catalog", "rebuild-page", "discover_base"},
                                                       {"search-index", "rebuild"},
                                                       {"search-index", "set-count", "cozy", "1"},
                                                       {"keywords", "rebuild"},
                                                       {"categories", "migrate"},
                                                       {"categories", "save", table},
                                                       {"resolutions", "delete", "cozy-0000"}}) {
        const Outcome refused = run(write, false);
        EXPECT_EQ(refused.status, 1) << write.join(' ').toStdString();
        EXPECT_TRUE(refused.result["error"].toString().startsWith("Permission denied"))
            << write.join(' ').toStdString();
        EXPECT_FALSE(refused.errors.contains("Account Status")) << "the database was asked first";
    }
    for (const QString type : {"Catalog", "CatalogPage", "ShelfSection", "SearchIndex", "Category"}) {
        EXPECT_TRUE(recordNames(type).isEmpty()) << type.toStdString();
    }
    EXPECT_EQ(recordNames("Vistrel").size(), 42);
    EXPECT_FALSE(QDir(path("cache")).exists());
}

class CatalogInterruptTest : public CatalogCommandTest {
protected:
    CatalogInterruptTest()
    {
        SqliteCloudDatabase database(path("db"));
        CloudFixtureBuilder(database).addVistrels("bulk", 20000);
    }
};

TEST_F(CatalogInterruptTest, AnInterruptWhileTheRecordsAreReadLeavesTheCatalogAsItWas)
{
    ASSERT_EQ(run({"catalog", "rebuild", "--preserve-trending"}).status, 0);
    const QStringList sections = recordNames("ShelfSection");
    const Outcome interrupted =
        interruptAt({"catalog", "rebuild", "--preserve-trending"}, "Step 4/5: Fetching vistrel records...");
    EXPECT_EQ(interrupted.status, 130) << interrupted.errors.toStdString();
    EXPECT_EQ(interrupted.result["cancelled"], true);
    EXPECT_FALSE(interrupted.errors.contains("Saving "));
    EXPECT_EQ(recordNames("ShelfSection"), sections);

    const Outcome indexing = interruptAt({"search-index", "rebuild"}, "Rebuilding full search index...");
    EXPECT_EQ(indexing.status, 130) << indexing.errors.toStdString();
    const Outcome next = run({"search-index", "rebuild"});
    ASSERT_EQ(next.status, 0) << next.errors.toStdString();
    EXPECT_TRUE(next.errors.contains("Rebuilding full search index...\n"));
}

} // namespace
