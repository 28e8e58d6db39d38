#include "CatalogTest.h"
#include "FileSizeLimit.h"
#include "SharedSettings.h"
#include "SubmissionRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class VistrelLibraryCommandTest : public CatalogTest {
public:
    struct Result {
        int status = -1;
        QJsonObject json;
        QString errors;
    };

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    static Result run(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = offscreen())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Result library(QStringList arguments)
    {
        arguments = QStringList{QStringLiteral("--root"), root(), QStringLiteral("--cloud"),
                                path(QStringLiteral("cloud"))} +
                    arguments;
        return run(QStringLiteral(VISTREL_LIBRARY_COMMAND), arguments);
    }

    static Result playlists(const QStringList& arguments)
    {
        return run(QStringLiteral(VISTREL_PLAYLISTS_COMMAND), arguments);
    }
};

} // namespace

TEST_F(VistrelLibraryCommandTest, ImportsSavesListsCountsPublishesAndDeletes)
{
    const QString record = writeFile(
        QStringLiteral("in/rec.json"),
        R"({"recordName":"rec1","title":"Hello","appVersion":"3","checksum":"abc","tags":["sky","sea"]})");
    const QStringList media{writeFile(QStringLiteral("in/v.mov"), "video"),
                            writeFile(QStringLiteral("in/t.heic"), "thumb"),
                            QStringLiteral("--large"),
                            writeFile(QStringLiteral("in/l.heic"), "large"),
                            QStringLiteral("--preview"),
                            writeFile(QStringLiteral("in/p.mov"), "p"),
                            QStringLiteral("--large-preview"),
                            writeFile(QStringLiteral("in/lp.mov"), "lp")};
    const Result imported = library(QStringList{QStringLiteral("import"), record} + media);
    ASSERT_EQ(imported.status, 0) << imported.errors.toStdString();
    EXPECT_EQ(imported.json.value("imported").toString(), QStringLiteral("rec1"));

    const QString draft = writeFile(
        QStringLiteral("in/draft.json"),
        QStringLiteral(R"({"title":"Made","category":"sci-fi","asset":{"path":"%1","checksum":"def"},)"
                       R"("thumbnail":{"path":"%2","largePath":"%2","timestamp":2}})")
            .arg(path(QStringLiteral("in/v.mov")), path(QStringLiteral("in/t.heic")))
            .toUtf8());
    const Result saved = library({QStringLiteral("save"), draft});
    ASSERT_EQ(saved.status, 0) << saved.errors.toStdString();
    EXPECT_EQ(saved.json.value("saved").toString().size(), 36);

    EXPECT_EQ(library({QStringLiteral("count")}).json.value("count").toInt(), 2);
    EXPECT_EQ(library({QStringLiteral("list")}).json.value("vistrels").toArray().size(), 2);

    const Result published = library({QStringLiteral("publish"), QStringLiteral("rec1")});
    ASSERT_EQ(published.status, 0) << published.errors.toStdString();
    const CloudQueryPage sent = container_->embedded().query(
        CloudQuery{QStringLiteral("Submission"), CloudPredicate::alwaysTrue(), {}});
    ASSERT_EQ(sent.matchResults.size(), 1);
    const SubmissionRecord submission(std::get<CloudRecord>(sent.matchResults[0].result));
    EXPECT_EQ(submission.title(), QStringLiteral("Hello"));
    EXPECT_EQ(submission.tags(), (QStringList{QStringLiteral("sky"), QStringLiteral("sea")}));

    // The saved one lacks its preview clips.
    const Result refused = library({QStringLiteral("publish"), saved.json.value("saved").toString()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("Preview file does not exist at ")))
        << refused.errors.toStdString();

    EXPECT_EQ(library({QStringLiteral("delete"), QStringLiteral("rec1")}).status, 0);
    const Result again = library({QStringLiteral("delete"), QStringLiteral("rec1")});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.errors.contains(QStringLiteral("Unable to get Vistrel with id rec1")));
    EXPECT_EQ(library({QStringLiteral("count")}).json.value("count").toInt(), 1);
    EXPECT_TRUE(library({QStringLiteral("bogus")}).errors.contains(QStringLiteral("usage: vistrel-library")));
}

TEST_F(VistrelLibraryCommandTest, CreatesAddsActivatesAndStepsPlaylists)
{
    const Result created = playlists({QStringLiteral("create"), QStringLiteral("Mine")});
    ASSERT_EQ(created.status, 0) << created.errors.toStdString();
    const QString id = created.json.value("created").toObject().value("id").toString();
    for (const char* vistrel : {"a", "b"}) {
        const QString item = writeFile(
            QStringLiteral("in/%1.json").arg(QString::fromUtf8(vistrel)),
            QStringLiteral(
                R"({"vistrelId":"%1","title":"%1","url":"file:///%1.mov","thumbnailUrl":"file:///%1.heic",)"
                R"("type":"video","appVersion":"3"})")
                .arg(QString::fromUtf8(vistrel))
                .toUtf8());
        ASSERT_EQ(playlists({QStringLiteral("add"), id, item}).status, 0);
    }
    const QJsonArray listed = playlists({QStringLiteral("list")}).json.value("playlists").toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].toObject().value("name").toString(), QStringLiteral("Favorites"));
    EXPECT_EQ(listed[1].toObject().value("items").toArray().size(), 2);

    const QString display = QStringLiteral("11111111-2222-3333-4444-555555555555");
    const Result activated = playlists({QStringLiteral("activate"), id});
    ASSERT_EQ(activated.status, 0) << activated.errors.toStdString();
    const auto mirroredIndex = [](const Result& result) {
        return result.json.value("configuration")
            .toObject()
            .value("mirrored")
            .toObject()
            .value("index")
            .toInt();
    };
    EXPECT_EQ(mirroredIndex(activated), 0);
    EXPECT_EQ(mirroredIndex(playlists({QStringLiteral("next")})), 1);
    EXPECT_EQ(mirroredIndex(playlists({QStringLiteral("next")})), 0);
    EXPECT_EQ(mirroredIndex(playlists({QStringLiteral("previous")})), 1);
    EXPECT_EQ(mirroredIndex(playlists({QStringLiteral("queues")})), 1);
    EXPECT_EQ(playlists({QStringLiteral("activate"), id, QStringLiteral("--display"), display}).status, 0);
    EXPECT_EQ(playlists({QStringLiteral("activate"), QUuid::createUuid().toString()}).status, 1);
}

namespace {

QByteArray sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

// On a disk that takes no more, creating and adding fail with the cause, and the stored playlists stay.
TEST_F(VistrelLibraryCommandTest, PlaylistWritesThatFailExitWithTheirCause)
{
    const QString item = writeFile(
        QStringLiteral("in/a.json"),
        R"({"vistrelId":"a","title":"a","url":"file:///a.mov","thumbnailUrl":"file:///a.heic","type":"video",)"
        R"("appVersion":"3"})");
    struct Case {
        const char* name;
        bool existing; // a playlist is stored before
        bool add;      // else create
    };
    const Case cases[] = {
        {"create, no playlist yet", false, false}, {"create beside one", true, false}, {"add", true, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                          .filePath(QStringLiteral("vistrel/") + SharedSettings::suiteName() +
                                    QStringLiteral(".plist")));
        QString id;
        if (test.existing) {
            const Result created = playlists({QStringLiteral("create"), QStringLiteral("Kept")});
            ASSERT_EQ(created.status, 0) << created.errors.toStdString();
            id = created.json.value("created").toObject().value("id").toString();
        }
        // The stored playlists, after the Favorites one that is made in memory at each start.
        const auto stored = [] {
            QJsonArray listed = playlists({QStringLiteral("list")}).json.value("playlists").toArray();
            listed.removeFirst();
            return listed;
        };
        const QJsonArray before = stored();
        Result failed;
        {
            const FileSizeLimit full(0);
            failed = playlists(test.add ? QStringList{QStringLiteral("add"), id, item}
                                        : QStringList{QStringLiteral("create"), QStringLiteral("New")});
        }
        EXPECT_EQ(failed.status, 1);
        EXPECT_TRUE(failed.json.isEmpty());
        EXPECT_TRUE(failed.errors.contains(QStringLiteral("vistrel-playlists: Cannot write ")))
            << failed.errors.toStdString();
        EXPECT_TRUE(failed.errors.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << failed.errors.toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(before.size(), test.existing ? 1 : 0);
    }
}

// On a disk that takes no more, the library is still read; a change fails naming the cause and changes
// nothing. (A root of its own: the fixture's open store would keep the store's shared memory.)
TEST_F(VistrelLibraryCommandTest, AFullDiskLeavesTheLibraryReadable)
{
    const QString own = path(QStringLiteral("full"));
    const auto command = [&](const QStringList& arguments) {
        return run(QStringLiteral(VISTREL_LIBRARY_COMMAND),
                   QStringList{QStringLiteral("--root"), own} + arguments);
    };
    const QString record =
        writeFile(QStringLiteral("in/rec.json"), R"({"recordName":"rec1","title":"Hello"})");
    ASSERT_EQ(command({QStringLiteral("import"), record, writeFile(QStringLiteral("in/v.mov"), "video"),
                       writeFile(QStringLiteral("in/t.heic"), "thumb")})
                  .status,
              0);
    Result listed;
    Result counted;
    Result deleted;
    {
        const FileSizeLimit full(0);
        listed = command({QStringLiteral("list")});
        counted = command({QStringLiteral("count")});
        deleted = command({QStringLiteral("delete"), QStringLiteral("rec1")});
    }
    ASSERT_EQ(listed.status, 0) << listed.errors.toStdString();
    ASSERT_EQ(listed.json.value("vistrels").toArray().size(), 1);
    EXPECT_EQ(listed.json.value("vistrels").toArray()[0].toObject().value("title").toString(),
              QStringLiteral("Hello"));
    EXPECT_TRUE(listed.errors.contains(QStringLiteral("The data store is open read-only: no space left")))
        << listed.errors.toStdString();
    EXPECT_EQ(counted.status, 0) << counted.errors.toStdString();
    EXPECT_EQ(deleted.status, 1);
    EXPECT_TRUE(deleted.errors.contains(QString::fromLocal8Bit(std::strerror(EFBIG))) ||
                deleted.errors.contains(QStringLiteral("no space left")))
        << deleted.errors.toStdString();
    EXPECT_EQ(command({QStringLiteral("list")}).json.value("vistrels").toArray().size(), 1);
}

// An import of a 256 MiB video killed at random moments: each time, the next open finds the old files
// and entity, or the new ones once the import had committed, and nothing staged or put aside.
TEST_F(VistrelLibraryCommandTest, AnImportKilledAtAnyMomentLeavesTheOldOrTheNewState)
{
    const QString record = writeFile(QStringLiteral("in/rec.json"), R"({"recordName":"big","title":"Old"})");
    ASSERT_EQ(library({QStringLiteral("import"), record, writeFile(QStringLiteral("in/old.mov"), "old video"),
                       writeFile(QStringLiteral("in/old.heic"), "old thumb")})
                  .status,
              0);
    const QString big = path(QStringLiteral("in/big.mov"));
    {
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i) {
            for (qsizetype k = 0; k < block.size(); k += 4) {
                const quint32 value = QRandomGenerator::global()->generate();
                std::memcpy(block.data() + k, &value, 4);
            }
            ASSERT_EQ(out.write(block), block.size());
        }
    }
    const QByteArray oldHash = sha256(path(QStringLiteral("in/old.mov")));
    const QByteArray newHash = sha256(big);
    const QString newRecord =
        writeFile(QStringLiteral("in/new.json"), R"({"recordName":"big","title":"New"})");
    const QString asset = root() + QStringLiteral("/Library/Assets/big.mov");

    // How long one whole import takes here, to spread the kills over it.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(library({QStringLiteral("import"), newRecord, big,
                       writeFile(QStringLiteral("in/new.heic"), "new thumb")})
                  .status,
              0);
    const qint64 span = std::max<qint64>(timer.elapsed(), 50);
    ASSERT_EQ(library({QStringLiteral("import"), record, path(QStringLiteral("in/old.mov")),
                       path(QStringLiteral("in/old.heic"))})
                  .status,
              0);

    int sawOld = 0;
    int sawNew = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VISTREL_LIBRARY_COMMAND),
                      {QStringLiteral("--root"), root(), QStringLiteral("import"), newRecord, big,
                       path(QStringLiteral("in/new.heic"))});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(QRandomGenerator::global()->bounded(span));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();

        // Opening the library rolls back whatever was left unfinished.
        const Result listed = library({QStringLiteral("list")});
        ASSERT_EQ(listed.status, 0) << listed.errors.toStdString();
        const QString title = listed.json.value("vistrels").toArray()[0].toObject().value("title").toString();
        const QByteArray hash = sha256(asset);
        if (title == QStringLiteral("Old")) {
            EXPECT_EQ(hash, oldHash);
            ++sawOld;
        } else {
            EXPECT_EQ(title, QStringLiteral("New"));
            EXPECT_EQ(hash, newHash);
            ++sawNew;
        }
        for (const QString& folder :
             {QStringLiteral("Assets"), QStringLiteral("Thumbnails"), QStringLiteral(".journal")}) {
            EXPECT_EQ(QDir(root() + QStringLiteral("/Library/") + folder)
                          .entryList(QDir::Files | QDir::Hidden)
                          .filter(QRegularExpression(QStringLiteral("^\\.|\\.json$")))
                          .size(),
                      0)
                << folder.toStdString();
        }
        if (title == QStringLiteral("New")) {
            ASSERT_EQ(library({QStringLiteral("import"), record, path(QStringLiteral("in/old.mov")),
                               path(QStringLiteral("in/old.heic"))})
                          .status,
                      0);
        }
    }
    EXPECT_EQ(sawOld + sawNew, 20);
}

// Importers side by side, with list calls opening the library all the while: every import that was
// acknowledged is in the library at the end, with its own video.
TEST_F(VistrelLibraryCommandTest, ConcurrentImportsAndListsKeepEveryAcknowledgedImport)
{
    ASSERT_EQ(library({QStringLiteral("list")}).status, 0);
    const auto start = [this](QProcess& process, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VISTREL_LIBRARY_COMMAND),
                      QStringList{QStringLiteral("--root"), root()} + arguments);
    };
    QHash<QString, QByteArray> acknowledged;
    for (const int importers : {2, 8}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(QStringLiteral("%1 importers, round %2").arg(importers).arg(round).toStdString());
            std::vector<std::unique_ptr<QProcess>> running;
            QStringList ids;
            for (int k = 0; k < importers; ++k) {
                const QString id = QStringLiteral("p%1-r%2-%3").arg(importers).arg(round).arg(k);
                ids << id;
                const QString record =
                    writeFile(QStringLiteral("in/%1.json").arg(id),
                              QStringLiteral(R"({"recordName":"%1","title":"%1"})").arg(id).toUtf8());
                const QString video =
                    writeFile(QStringLiteral("in/%1.mov").arg(id), "video of " + id.toUtf8());
                const QString thumbnail = writeFile(QStringLiteral("in/%1.heic").arg(id), "thumb");
                running.push_back(std::make_unique<QProcess>());
                start(*running.back(), {QStringLiteral("import"), record, video, thumbnail});
            }
            // Two list calls at a time for as long as an importer runs.
            const auto anyRunning = [&] {
                return std::any_of(running.begin(), running.end(),
                                   [](const std::unique_ptr<QProcess>& process) {
                                       process->waitForFinished(0);
                                       return process->state() != QProcess::NotRunning;
                                   });
            };
            int lists = 0;
            while (anyRunning()) {
                QProcess first;
                QProcess second;
                start(first, {QStringLiteral("list")});
                start(second, {QStringLiteral("list")});
                for (QProcess* list : {&first, &second}) {
                    ASSERT_TRUE(list->waitForFinished(120000));
                    EXPECT_EQ(list->exitCode(), 0) << list->readAllStandardError().toStdString();
                    ++lists;
                }
            }
            EXPECT_GT(lists, 0);
            for (qsizetype k = 0; k < ids.size(); ++k) {
                QProcess& importer = *running[size_t(k)];
                ASSERT_EQ(importer.state(), QProcess::NotRunning);
                const QJsonObject answer = QJsonDocument::fromJson(importer.readAllStandardOutput()).object();
                if (importer.exitCode() == 0 && answer.value("imported").toString() == ids[k]) {
                    acknowledged.insert(ids[k], "video of " + ids[k].toUtf8());
                } else {
                    ADD_FAILURE() << ids[k].toStdString() << " not imported, exit " << importer.exitCode()
                                  << ": " << importer.readAllStandardError().toStdString();
                }
            }
        }
    }
    const Result listed = library({QStringLiteral("list")});
    ASSERT_EQ(listed.status, 0) << listed.errors.toStdString();
    QSet<QString> stored;
    for (const QJsonValue& vistrel : listed.json.value("vistrels").toArray()) {
        stored.insert(vistrel.toObject().value("identifier").toString());
    }
    EXPECT_EQ(acknowledged.size(), 2 * 4 + 8 * 4);
    for (auto it = acknowledged.cbegin(); it != acknowledged.cend(); ++it) {
        EXPECT_TRUE(stored.contains(it.key())) << it.key().toStdString();
        QFile asset(root() + QStringLiteral("/Library/Assets/") + it.key() + QStringLiteral(".mov"));
        EXPECT_TRUE(asset.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(asset.readAll(), it.value()) << it.key().toStdString();
    }
}

// The command-line tools run where no display is, as over ssh or from a timer: no platform plugin is
// asked for one.
TEST_F(VistrelLibraryCommandTest, TheToolsRunWithoutADisplay)
{
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        headless.remove(QString::fromLatin1(name));
    }
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        const char* key; // of the JSON answer
    };
    const Case cases[] = {
        {"library count",
         QStringLiteral(VISTREL_LIBRARY_COMMAND),
         {QStringLiteral("--root"), root(), QStringLiteral("count")},
         "count"},
        {"library list",
         QStringLiteral(VISTREL_LIBRARY_COMMAND),
         {QStringLiteral("--root"), root(), QStringLiteral("list")},
         "vistrels"},
        {"catalog show",
         QStringLiteral(VISTREL_CATALOG_COMMAND),
         {QStringLiteral("--data"), root(), QStringLiteral("show")},
         "catalog"},
        {"playlists list", QStringLiteral(VISTREL_PLAYLISTS_COMMAND), {QStringLiteral("list")}, "playlists"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Result result = run(test.program, test.arguments, headless);
        EXPECT_EQ(result.status, 0) << result.errors.toStdString();
        EXPECT_TRUE(result.json.contains(QLatin1String(test.key))) << result.errors.toStdString();
        EXPECT_FALSE(result.errors.contains(QStringLiteral("display"))) << result.errors.toStdString();
    }
    // The publish form draws, and says so instead of aborting.
    const Result form =
        run(QStringLiteral(VISTREL_LIBRARY_COMMAND),
            {QStringLiteral("--root"), root(), QStringLiteral("form"), QStringLiteral("x")}, headless);
    EXPECT_EQ(form.status, 1);
    EXPECT_TRUE(form.errors.contains(QStringLiteral("needs a display"))) << form.errors.toStdString();
}

// A damaged store, whether its header is gone or only pages the open does not read are flipped, is moved
// aside unchanged at the open; the tools say so on standard error and in their answer, and the vistrels'
// files stay where they were.
TEST_F(VistrelLibraryCommandTest, ADamagedStoreIsMovedAsideAndSaidSoWithTheFilesKept)
{
    const QString store = QDir(root()).filePath(QStringLiteral("Vistrel.sqlite"));
    const auto noise = [&] {
        QByteArray bytes(8192, Qt::Uninitialized);
        for (char& byte : bytes) {
            byte = char(QRandomGenerator::global()->bounded(256));
        }
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // The page headers of the vistrels' table and of the catalog's: the schema and the metadata that the
    // open reads stay sound.
    const auto flipPages = [&] {
        QList<qint64> pages;
        qint64 pageSize = 0;
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("flip"));
            database.setDatabaseName(store);
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA page_size")) && query.next());
            pageSize = query.value(0).toLongLong();
            ASSERT_TRUE(query.exec(
                QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name IN ('Vistrel', 'Catalog')")));
            while (query.next()) {
                pages.append(query.value(0).toLongLong());
            }
            query.finish();
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("flip"));
        ASSERT_EQ(pages.size(), 2);
        ASSERT_FALSE(QFileInfo::exists(store + QStringLiteral("-wal")) &&
                     QFileInfo(store + QStringLiteral("-wal")).size() > 0);
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const qint64 page : pages) {
            ASSERT_TRUE(file.seek((page - 1) * pageSize));
            QByteArray header = file.read(8);
            for (char& byte : header) {
                byte = char(~byte);
            }
            ASSERT_TRUE(file.seek((page - 1) * pageSize));
            file.write(header);
        }
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        QString program;
        QStringList arguments;
    };
    const std::vector<Case> cases{
        {"random bytes, library list",
         noise,
         QStringLiteral(VISTREL_LIBRARY_COMMAND),
         {QStringLiteral("--root"), root(), QStringLiteral("list")}},
        {"flipped pages, library list",
         flipPages,
         QStringLiteral(VISTREL_LIBRARY_COMMAND),
         {QStringLiteral("--root"), root(), QStringLiteral("list")}},
        {"flipped pages, catalog show",
         flipPages,
         QStringLiteral(VISTREL_CATALOG_COMMAND),
         {QStringLiteral("--data"), root(), QStringLiteral("show")}},
    };
    const QString record =
        writeFile(QStringLiteral("in/rec.json"),
                  R"({"recordName":"rec1","title":"Kept","appVersion":"3","checksum":"abc"})");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const QString& name : QDir(root()).entryList({QStringLiteral("Vistrel.sqlite*")}, QDir::Files)) {
            QFile::remove(QDir(root()).filePath(name));
        }
        const Result imported =
            library({QStringLiteral("import"), record, writeFile(QStringLiteral("in/v.mov"), "video"),
                     writeFile(QStringLiteral("in/t.heic"), "thumb")});
        ASSERT_EQ(imported.status, 0) << imported.errors.toStdString();
        const QString asset = QDir(root()).filePath(QStringLiteral("Library/Assets/rec1.mov"));
        ASSERT_TRUE(QFileInfo::exists(asset));
        test.damage();
        QFile damaged(store);
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        const QByteArray before = damaged.readAll();
        damaged.close();

        const Result result = run(test.program, test.arguments);
        EXPECT_EQ(result.status, 0) << result.errors.toStdString();
        const QString copy = result.json.value(QStringLiteral("damagedStoreCopy")).toString();
        EXPECT_TRUE(copy.startsWith(store + QStringLiteral(".damaged-"))) << copy.toStdString();
        QFile moved(copy);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), before) << "the damaged file is kept as it was";
        EXPECT_TRUE(result.errors.contains(QStringLiteral("warning: The local store was damaged and has been "
                                                          "moved aside to ") +
                                           copy))
            << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Their files are kept in ") +
                                           QDir(root()).filePath(QStringLiteral("Library"))))
            << result.errors.toStdString();
        EXPECT_EQ(contents(asset), "video");
        if (test.program == QLatin1String(VISTREL_LIBRARY_COMMAND)) {
            EXPECT_EQ(result.json.value(QStringLiteral("vistrels")).toArray().size(), 0);
        }
        // The store in its place is sound and empty.
        const Result listed = library({QStringLiteral("list")});
        EXPECT_EQ(listed.status, 0) << listed.errors.toStdString();
        EXPECT_FALSE(listed.json.contains(QStringLiteral("damagedStoreCopy")));
    }
}
