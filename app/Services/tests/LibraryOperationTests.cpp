#include "AwaitTask.h"
#include "BundledDefaultVistrelSeeder.h"
#include "FileError.h"
#include "Library.h"
#include "LibraryTransaction.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "ServicesTest.h"
#include "SimpleError.h"
#include "SubmissionRecord.h"
#include "VideoAsset.h"
#include "VistrelDraft.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A child forked while a pool thread of the import before was still running would inherit the pool's
// locks held by a thread it does not have, and could wait on them for ever: the pool is emptied first.
pid_t forkWithoutPoolThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    return ::fork();
}

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class LibraryOperationTest : public ServicesTest {
protected:
    LibraryOperationTest()
    {
        SharedSettings::registerDefaults(suite_);
        library_ = std::make_unique<Library>(dataStore());
        library_->setStandardPreferences(&standard_);
        library_->setPlaylistManager(&playlists_);
    }

    QString incoming(const QString& name, const QByteArray& data) const
    {
        return writeFile(QStringLiteral("incoming/") + name, data);
    }

    VistrelRecord record(const QString& name, const QString& title) const
    {
        VistrelRecord result(name);
        result.setTitle(title);
        result.setAppVersion(QStringLiteral("3"));
        result.setChecksum(QStringLiteral("abc"));
        return result;
    }

    void import(const QString& name, const QString& title, const QByteArray& video = "video",
                const QByteArray& thumbnail = "thumb")
    {
        awaitTask(library_->importDownloadedVistrel(record(name, title),
                                                    incoming(name + QStringLiteral(".heic"), thumbnail),
                                                    incoming(name + QStringLiteral(".mov"), video)));
    }

    // Every file left in the library folders, hidden ones and the journal included.
    QStringList libraryFiles() const
    {
        QStringList found;
        const QString root = QDir(this->root()).filePath(QStringLiteral("Library"));
        for (const QString& folder : {QStringLiteral("Assets"), QStringLiteral("Thumbnails"),
                                      QStringLiteral(".cache"), QStringLiteral(".journal")}) {
            for (const QString& name :
                 QDir(QDir(root).filePath(folder)).entryList(QDir::Files | QDir::Hidden)) {
                found << folder + QLatin1Char('/') + name;
            }
        }
        found.sort();
        return found;
    }

    Preferences suite_{SharedSettings::suiteName()};
    Preferences standard_{QStringLiteral("com.norvane.Vistrel")};
    ManualScreenProvider screens_;
    PlayerManager player_{suite_, screens_};
    PlaylistManager playlists_{suite_, player_, path(QStringLiteral("artwork"))};
    std::unique_ptr<Library> library_;
};

} // namespace

TEST_F(LibraryOperationTest, ImportStoresOrRefreshesOneEntityWithItsFiles)
{
    import(QStringLiteral("rec1"), QStringLiteral("First"));
    import(QStringLiteral("rec1"), QStringLiteral("Second"), "video2", "thumb2");
    EXPECT_EQ(dataStore().context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 1);
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("rec1"))->title(), QStringLiteral("Second"));
    EXPECT_EQ(contents(library_->assetURL(QStringLiteral("rec1"))), "video2");
    EXPECT_EQ(contents(library_->thumbnailURL(QStringLiteral("rec1"))), "thumb2");
    // The caller's files are copied, never moved.
    EXPECT_EQ(contents(path(QStringLiteral("incoming/rec1.mov"))), "video2");
    EXPECT_EQ(libraryFiles(),
              (QStringList{QStringLiteral("Assets/rec1.mov"), QStringLiteral("Thumbnails/rec1.heic")}));

    // Only a legacy thumbnail: the new one goes over it.
    writeFile(QStringLiteral("data/Library/Thumbnails/old.jpg"), "legacy");
    import(QStringLiteral("old"), QStringLiteral("Old"));
    EXPECT_EQ(contents(path(QStringLiteral("data/Library/Thumbnails/old.jpg"))), "thumb");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/Library/Thumbnails/old.heic"))));
}

TEST_F(LibraryOperationTest, ImportRefusesBadSourcesAndUnsafeNamesLeavingNothing)
{
    import(QStringLiteral("kept"), QStringLiteral("Kept"));
    const QStringList before = libraryFiles();
    const QString fifo = path(QStringLiteral("incoming/pipe.mov"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_ANY_THROW(
        awaitTask(library_->importDownloadedVistrel(record(QStringLiteral("kept"), QStringLiteral("Changed")),
                                                    incoming(QStringLiteral("t.heic"), "t"), fifo)));
    EXPECT_ANY_THROW(awaitTask(library_->importDownloadedVistrel(
        record(QStringLiteral("kept"), QStringLiteral("Changed")), incoming(QStringLiteral("t.heic"), "t"),
        path(QStringLiteral("incoming/missing.mov")))));
    EXPECT_ANY_THROW(awaitTask(library_->importDownloadedVistrel(
        record(QStringLiteral("../evil"), QStringLiteral("E")), incoming(QStringLiteral("t.heic"), "t"),
        incoming(QStringLiteral("v.mov"), "v"))));
    EXPECT_EQ(libraryFiles(), before);
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("kept"))->title(), QStringLiteral("Kept"));
}

TEST_F(LibraryOperationTest, DeleteRemovesEntityFilesAndPlaylistEntries)
{
    awaitTask(library_->importDownloadedVistrel(record(bundledDefaultVistrelID, QStringLiteral("Default")),
                                                incoming(QStringLiteral("d.heic"), "t"),
                                                incoming(QStringLiteral("d.mov"), "v")));
    EXPECT_FALSE(standard_.get(BundledDefaultVistrelSeeder::removedDefaultVistrelIds())
                     .contains(bundledDefaultVistrelID));
    playlists_.create(QStringLiteral("P"));
    PlaylistItem held;
    held.vistrelId = bundledDefaultVistrelID;
    playlists_.addItem(held, playlists_.playlists().first());
    lines_.clear();

    library_->deleteVistrel(bundledDefaultVistrelID);
    EXPECT_EQ(library_->fetchVistrel(bundledDefaultVistrelID), nullptr);
    EXPECT_TRUE(libraryFiles().isEmpty()) << libraryFiles().join(' ').toStdString();
    EXPECT_TRUE(standard_.get(BundledDefaultVistrelSeeder::removedDefaultVistrelIds())
                    .contains(bundledDefaultVistrelID));
    EXPECT_TRUE(suite_.get(SharedSettings::playlists()).playlists.first().items.isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("Removed Vistrel ")).size(), 2); // the entity and the asset
    EXPECT_EQ(logLines(QStringLiteral("Failed to remove cached asset: ")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Removed thumbnail file: ") + bundledDefaultVistrelID +
                       QStringLiteral(".heic"))
                  .size(),
              1);
    EXPECT_EQ(logLines(QStringLiteral("Thumbnail file not found (expected): ")).size(), 4);

    // Importing it again clears the marker; an unknown identifier is refused.
    awaitTask(library_->importDownloadedVistrel(record(bundledDefaultVistrelID, QStringLiteral("Default")),
                                                incoming(QStringLiteral("d.heic"), "t"),
                                                incoming(QStringLiteral("d.mov"), "v")));
    EXPECT_FALSE(standard_.get(BundledDefaultVistrelSeeder::removedDefaultVistrelIds())
                     .contains(bundledDefaultVistrelID));
    try {
        library_->deleteVistrel(QStringLiteral("nobody"));
        ADD_FAILURE();
    } catch (const SimpleError& error) {
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unable to get Vistrel with id nobody"));
    }
}

TEST_F(LibraryOperationTest, SaveMakesANewVistrelFromADraft)
{
    VistrelDraft draft;
    draft.title = QStringLiteral("Made");
    draft.category = VistrelCategory::moviesTv;
    EXPECT_THROW(awaitTask(library_->saveVistrel(draft)), SimpleError);
    EXPECT_EQ(dataStore().context().count(FetchRequest::of(QStringLiteral("Vistrel"))), 0);

    draft.asset = AnyAsset(VideoAsset(QUrl::fromLocalFile(incoming(QStringLiteral("made.mov"), "movie")), {},
                                      QStringLiteral("sum"), {}));
    draft.thumbnail = VistrelDraft::Thumbnail{
        "small", "large", 1.5, QUrl::fromLocalFile(incoming(QStringLiteral("p.mov"), "preview")),
        std::nullopt};
    const QString id = awaitTask(library_->saveVistrel(draft));
    Vistrel* saved = library_->fetchVistrel(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->appVersion(), QStringLiteral("3"));
    EXPECT_EQ(saved->categoryIdentifier(), QStringLiteral("movies-tv"));
    EXPECT_EQ(saved->thumbnailTimestamp(), 1.5);
    EXPECT_EQ(contents(library_->assetURL(id)), "movie");
    EXPECT_EQ(contents(library_->largeThumbnailURL(id)), "large");
    EXPECT_EQ(contents(path(QStringLiteral("data/Library/Thumbnails/%1-preview.mov").arg(id))), "preview");
    EXPECT_EQ(library_->vistrelCount(), 1);

    // A draft that names a stored vistrel is refused before anything is written.
    draft.identifier = id;
    EXPECT_THROW(awaitTask(library_->saveVistrel(draft)), SimpleError);
    EXPECT_EQ(library_->vistrelCount(), 1);
}

TEST_F(LibraryOperationTest, VistrelCountLeavesOutOldFormatsAndTheDefault)
{
    ManagedObjectContext& context = dataStore().context();
    const std::pair<QString, std::optional<QString>> entities[] = {
        {QStringLiteral("a"), QStringLiteral("3")},
        {QStringLiteral("b"), QStringLiteral("4")},
        {QStringLiteral("c"), QStringLiteral("1")},
        {QStringLiteral("d"), QStringLiteral("2")},
        {QStringLiteral("e"), QString()},
        {QStringLiteral("f"), std::nullopt},
        {bundledDefaultVistrelID, QStringLiteral("3")}};
    for (const auto& [id, version] : entities) {
        Vistrel* vistrel = context.insert<Vistrel>();
        vistrel->setIdentifier(id);
        vistrel->setAppVersion(version);
    }
    context.save();
    EXPECT_EQ(library_->vistrelCount(), 2);
}

// A process killed after its files went into place but before the commit: the next open puts the old
// files and the old entity back and leaves no staged, aside or journal file.
TEST_F(LibraryOperationTest, AnOperationKilledBeforeItsCommitIsRolledBackAtOpen)
{
    import(QStringLiteral("rec"), QStringLiteral("Old"), "old video", "old thumb");
    const QString asset = library_->assetURL(QStringLiteral("rec"));
    const QString thumbnail = library_->thumbnailURL(QStringLiteral("rec"));
    const QJsonObject former = Library::attributes(*library_->fetchVistrel(QStringLiteral("rec")));
    const QString journal = QDir(root()).filePath(QStringLiteral("Library/.journal"));
    const QString newVideo = incoming(QStringLiteral("new.mov"), "new video");

    const QString freshAsset = library_->assetURL(QStringLiteral("fresh"));
    ManagedObjectContext& context = dataStore().context();
    struct Step {
        const char* name;
        std::function<void()> childWork; // runs in the child, which is then killed
    };
    const auto importUpTo = [&](bool apply, bool save) {
        return [&, apply, save] {
            LibraryTransaction transaction(journal, QStringLiteral("import-rec"), QStringLiteral("rec"));
            transaction.stageCopy(newVideo, asset);
            transaction.stageData("new thumb", thumbnail);
            if (apply) {
                transaction.apply(former);
            }
            if (save) {
                library_->fetchVistrel(QStringLiteral("rec"))->setTitle(QStringLiteral("New"));
                context.save();
            }
            ::kill(::getpid(), SIGKILL);
        };
    };
    const auto deleteUpTo = [&](bool save) {
        return [&, save] {
            LibraryTransaction transaction(journal, QStringLiteral("delete-rec"), QStringLiteral("rec"));
            transaction.stageRemoval(asset);
            transaction.stageRemoval(thumbnail);
            transaction.apply(former);
            if (save) {
                context.deleteObject(library_->fetchVistrel(QStringLiteral("rec")));
                context.save();
            }
            ::kill(::getpid(), SIGKILL);
        };
    };
    const std::vector<Step> steps{
        {"import: staging", importUpTo(false, false)},
        {"import: after the renames", importUpTo(true, false)},
        {"import: after the store save", importUpTo(true, true)},
        {"delete: files aside", deleteUpTo(false)},
        {"delete: after the store save", deleteUpTo(true)},
        {"save: after the store save",
         [&] {
             LibraryTransaction transaction(journal, QStringLiteral("save-fresh"), QStringLiteral("fresh"));
             transaction.stageCopy(newVideo, freshAsset);
             transaction.apply(std::nullopt);
             context.insert<Vistrel>()->setIdentifier(QStringLiteral("fresh"));
             context.save();
             ::kill(::getpid(), SIGKILL);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const pid_t child = forkWithoutPoolThreads();
        if (child == 0) {
            step.childWork();
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        context.rollback();

        // The next start: a store and a library opened afresh.
        DataStore reopened(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
        Library recovered(reopened);
        EXPECT_EQ(contents(asset), "old video");
        EXPECT_EQ(contents(thumbnail), "old thumb");
        ASSERT_NE(recovered.fetchVistrel(QStringLiteral("rec")), nullptr);
        EXPECT_EQ(QJsonDocument(Library::attributes(*recovered.fetchVistrel(QStringLiteral("rec")))).toJson(),
                  QJsonDocument(former).toJson());
        EXPECT_EQ(recovered.fetchVistrel(QStringLiteral("fresh")), nullptr);
        EXPECT_EQ(libraryFiles(),
                  (QStringList{QStringLiteral("Assets/rec.mov"), QStringLiteral("Thumbnails/rec.heic")}));
    }
}

// Opening the library while another transaction on a vistrel runs leaves its journal and files alone;
// what a killed owner left is rolled back.
TEST_F(LibraryOperationTest, OpeningTheLibraryRollsBackOnlyTransactionsWhoseOwnerIsGone)
{
    import(QStringLiteral("rec"), QStringLiteral("Old"), "old video", "old thumb");
    const QString asset = library_->assetURL(QStringLiteral("rec"));
    const QString thumbnail = library_->thumbnailURL(QStringLiteral("rec"));
    const QJsonObject former = Library::attributes(*library_->fetchVistrel(QStringLiteral("rec")));
    const QString journal = QDir(root()).filePath(QStringLiteral("Library/.journal"));
    const QString newVideo = incoming(QStringLiteral("new.mov"), "new video");
    const QStringList settled{QStringLiteral("Assets/rec.mov"), QStringLiteral("Thumbnails/rec.heic")};
    struct Case {
        const char* name;
        bool applied;   // the journal is written and the files are in place
        bool ownerDies; // killed there, else it goes on to commit after the other open
    };
    const Case cases[] = {
        {"staged, running", false, false},
        {"applied, running", true, false},
        {"staged, owner killed", false, true},
        {"applied, owner killed", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::optional<LibraryTransaction> transaction;
        pid_t child = -1;
        const auto start = [&] {
            transaction.emplace(journal, QStringLiteral("import-rec"), QStringLiteral("rec"));
            transaction->stageCopy(newVideo, asset);
            transaction->stageData("new thumb", thumbnail);
            if (test.applied) {
                transaction->apply(former);
            }
        };
        if (test.ownerDies) {
            child = forkWithoutPoolThreads();
            if (child == 0) {
                start();
                ::kill(::getpid(), SIGKILL);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            start();
        }

        // Another open of the library, as another process makes it.
        DataStore reopened(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
        const Library other(reopened);
        if (test.ownerDies) {
            EXPECT_EQ(contents(asset), "old video");
            EXPECT_EQ(contents(thumbnail), "old thumb");
            EXPECT_EQ(libraryFiles(), settled);
            continue;
        }
        EXPECT_EQ(contents(asset), test.applied ? "new video" : "old video");
        EXPECT_EQ(QFileInfo::exists(QDir(journal).filePath(QStringLiteral("import-rec.json"))), test.applied);
        EXPECT_EQ(logLines(QStringLiteral("Rolling back")).size(), 0);
        // A second transaction on the same vistrel is refused meanwhile, whichever process asks.
        EXPECT_THROW(LibraryTransaction(journal, QStringLiteral("delete-rec"), QStringLiteral("rec")),
                     SimpleError);
        if (!test.applied) {
            transaction->apply(former);
        }
        transaction->commit();
        transaction.reset();
        EXPECT_EQ(contents(asset), "new video");
        EXPECT_EQ(contents(thumbnail), "new thumb");
        EXPECT_EQ(libraryFiles(), settled);
        import(QStringLiteral("rec"), QStringLiteral("Old"), "old video", "old thumb");
    }
}

// Another command's open of the library takes the lock of an operation for a moment, to see whether it is
// gone, and removes its file as it lets go: an operation starting then waits for it instead of failing.
TEST_F(LibraryOperationTest, ATransactionWaitsForALockTheRecoveryHoldsForAMoment)
{
    const QString journal = QDir(root()).filePath(QStringLiteral("Library/.journal"));
    ASSERT_TRUE(QDir().mkpath(journal));
    const QByteArray lock = QFile::encodeName(QDir(journal).filePath(QStringLiteral("rec.lock")));
    const int held = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::thread recovery([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::unlink(lock.constData());
        ::close(held);
    });
    EXPECT_NO_THROW(LibraryTransaction(journal, QStringLiteral("import-rec"), QStringLiteral("rec")));
    recovery.join();
}

// A commit that cannot remove its journal is not a commit: the operation fails and leaves the files and
// the entity as they were.
TEST_F(LibraryOperationTest, ACommitThatCannotRemoveItsJournalFailsAndChangesNothing)
{
    const QString journal = QDir(root()).filePath(QStringLiteral("Library/.journal"));
    // While set, the journal turns into a folder once the store is saved, and no unlink removes that.
    bool blocking = false;
    QString blocked;
    QObject guard;
    QObject::connect(&dataStore().context(), &ManagedObjectContext::didSave, &guard, [&] {
        const QStringList journals = QDir(journal).entryList({QStringLiteral("*.json")}, QDir::Files);
        if (blocking && journals.size() == 1) {
            blocked = QDir(journal).filePath(journals.first());
            QFile::remove(blocked);
            writeFile(QStringLiteral("data/Library/.journal/") + journals.first() + QStringLiteral("/keep"),
                      "x");
        }
    });
    struct Case {
        const char* name;
        QString identifier;
        std::function<void()> operation;
        QByteArray asset; // afterwards; empty: none
        std::optional<QString> title;
    };
    const std::vector<Case> cases{
        {"import of a new vistrel",
         QStringLiteral("fresh"),
         [&] { import(QStringLiteral("fresh"), QStringLiteral("Fresh")); },
         {},
         std::nullopt},
        {"import over a stored one", QStringLiteral("kept"),
         [&] { import(QStringLiteral("kept"), QStringLiteral("Changed"), "new video"); }, "old video",
         QStringLiteral("Kept")},
        {"delete", QStringLiteral("kept"), [&] { library_->deleteVistrel(QStringLiteral("kept")); },
         "old video", QStringLiteral("Kept")},
    };
    import(QStringLiteral("kept"), QStringLiteral("Kept"), "old video");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        blocking = true;
        blocked.clear();
        try {
            test.operation();
            ADD_FAILURE() << "the operation succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), FileError::Operation::remove);
            EXPECT_EQ(error.path(), blocked);
        }
        blocking = false;
        Vistrel* stored = library_->fetchVistrel(test.identifier);
        EXPECT_EQ(stored ? stored->title() : std::nullopt, test.title);
        EXPECT_EQ(contents(library_->assetURL(test.identifier)), test.asset);
        ASSERT_FALSE(blocked.isEmpty());
        ASSERT_TRUE(QDir(blocked).removeRecursively());
        EXPECT_EQ(libraryFiles(),
                  (QStringList{QStringLiteral("Assets/kept.mov"), QStringLiteral("Thumbnails/kept.heic")}));
    }
}

TEST_F(LibraryOperationTest, TheSubmissionCarriesTheEntitysFields)
{
    Vistrel* vistrel = dataStore().context().insert<Vistrel>();
    vistrel->setTags(QStringLiteral("sky, sea"));
    vistrel->setVersion(0);
    vistrel->setLinkURL(QString());
    const SubmissionRecord record = Library::submissionRecord(*vistrel);
    EXPECT_EQ(record.tags(), (QStringList{QStringLiteral("sky"), QStringLiteral(" sea")}));
    EXPECT_EQ(record.categoryIdentifier(), QStringLiteral("other"));
    EXPECT_EQ(record.version(), 1);
    EXPECT_EQ(record.type(), QStringLiteral("video"));
    EXPECT_EQ(record.status(), QStringLiteral("pending"));
    EXPECT_FALSE(record.linkURL());
    EXPECT_TRUE(Library::submissionRecord(*dataStore().context().insert<Vistrel>()).tags().isEmpty());
}

TEST_F(LibraryOperationTest, UnsafeIdentifiersAndOperationsInProgress)
{
    // An entity whose identifier cannot name a file goes alone; nothing outside the library is touched.
    const QString outside = writeFile(QStringLiteral("data/Library/evil.mov"), "outside");
    Vistrel* unsafe = dataStore().context().insert<Vistrel>();
    unsafe->setIdentifier(QStringLiteral("../evil"));
    dataStore().context().save();
    library_->deleteVistrel(QStringLiteral("../evil"));
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("../evil")), nullptr);
    EXPECT_EQ(contents(outside), "outside");
    EXPECT_EQ(logLines(QStringLiteral("unsafe identifier")).size(), 1);

    // While an import of "busy" copies its files, a delete of it is refused.
    import(QStringLiteral("busy"), QStringLiteral("Busy"));
    QCoro::Task<> importing = library_->importDownloadedVistrel(
        record(QStringLiteral("busy"), QStringLiteral("Again")), incoming(QStringLiteral("b.heic"), "t"),
        incoming(QStringLiteral("b.mov"), "v"));
    EXPECT_THROW(library_->deleteVistrel(QStringLiteral("busy")), SimpleError);
    awaitTask(std::move(importing));
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("busy"))->title(), QStringLiteral("Again"));
    library_->deleteVistrel(QStringLiteral("busy"));
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("busy")), nullptr);
}

// A planted journal acts only on files inside the library: one that names anything else is set aside
// with a log line before any file is moved, and the files outside stay as they were. A good journal,
// of relative names or of the absolute ones older journals hold, is still rolled back.
TEST_F(LibraryOperationTest, AJournalNamingFilesOutsideTheLibraryIsSetAsideAndActsOnNothing)
{
    import(QStringLiteral("rec"), QStringLiteral("Old"), "new video");
    const QJsonObject former = Library::attributes(*library_->fetchVistrel(QStringLiteral("rec")));
    const QString library = QDir(root()).filePath(QStringLiteral("Library"));
    const QString journals = QDir(library).filePath(QStringLiteral(".journal"));
    const QString asset = library_->assetURL(QStringLiteral("rec"));
    const QString victim = path(QStringLiteral("outside/victim"));
    const QString replaced = path(QStringLiteral("outside/replaced"));
    const QString source = path(QStringLiteral("outside/source"));
    const QString thumbnails = QDir(library).filePath(QStringLiteral("Thumbnails"));
    const auto target = [](const QString& path, const QString& staged, const QString& aside, bool existed) {
        return QJsonObject{{QStringLiteral("path"), path},
                           {QStringLiteral("staged"), staged},
                           {QStringLiteral("aside"), aside},
                           {QStringLiteral("existed"), existed}};
    };
    // The two moves a planted journal made: a file put back over another, and a new file removed.
    const auto outsideMoves = [&](const QString& folder) {
        return QJsonArray{
            target(folder + QStringLiteral("/replaced"), QString(), folder + QStringLiteral("/source"), true),
            target(folder + QStringLiteral("/victim"), folder + QStringLiteral("/staged"),
                   folder + QStringLiteral("/none"), false)};
    };
    const QString oldAside = QStringLiteral("Assets/.rec.mov.import-rec.old");
    struct Case {
        const char* name;
        QJsonArray targets;
        std::function<void()> plant; // beside the journal
        bool trusted;
    };
    const std::vector<Case> cases{
        {"absolute paths outside", outsideMoves(path(QStringLiteral("outside"))), {}, false},
        {"relative paths climbing out", outsideMoves(QStringLiteral("../../outside")), {}, false},
        {"a climb inside a library folder's path",
         QJsonArray{target(QStringLiteral("Assets/../../../outside/victim"), QStringLiteral("Assets/x"),
                           QStringLiteral("Assets/y"), false)},
         {},
         false},
        {"an absolute path climbing out of the library",
         QJsonArray{target(library + QStringLiteral("/Assets/../../../outside/victim"), QString(),
                           library + QStringLiteral("/Assets/.victim.import-rec.old"), false)},
         {},
         false},
        {"a library folder that is a link outside",
         QJsonArray{target(QStringLiteral("Thumbnails/replaced"), QString(),
                           QStringLiteral("Thumbnails/.replaced.import-rec.old"), true),
                    target(QStringLiteral("Thumbnails/victim"),
                           QStringLiteral("Thumbnails/.victim.import-rec.new"),
                           QStringLiteral("Thumbnails/.victim.import-rec.old"), false)},
         [&] {
             ASSERT_TRUE(QDir(thumbnails).removeRecursively());
             ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), thumbnails));
             ASSERT_TRUE(QFile::copy(source, path(QStringLiteral("outside/.replaced.import-rec.old"))));
         },
         false},
        {"an absolute path through that link",
         QJsonArray{target(thumbnails + QStringLiteral("/victim"),
                           thumbnails + QStringLiteral("/.victim.import-rec.new"),
                           thumbnails + QStringLiteral("/.victim.import-rec.old"), false)},
         [&] {
             ASSERT_TRUE(QDir(thumbnails).removeRecursively());
             ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), thumbnails));
         },
         false},
        {"an aside file that is a link outside",
         QJsonArray{target(QStringLiteral("Assets/rec.mov"), QString(), oldAside, true)},
         [&] { ASSERT_TRUE(QFile::link(source, QDir(library).filePath(oldAside))); }, false},
        {"an aside name that is not the target's own",
         QJsonArray{
             target(QStringLiteral("Assets/rec.mov"), QString(), QStringLiteral("Assets/other.mov"), true)},
         [&] { writeFile(QStringLiteral("data/Library/Assets/other.mov"), "other"); }, false},
        {"a target outside the library's folders",
         QJsonArray{
             target(QStringLiteral("rec.mov"), QString(), QStringLiteral(".rec.mov.import-rec.old"), true)},
         {},
         false},
        {"a good journal of relative names",
         QJsonArray{target(QStringLiteral("Assets/rec.mov"), QString(), oldAside, true)},
         [&] { writeFile(QStringLiteral("data/Library/") + oldAside, "old video"); }, true},
        {"a good journal of absolute names",
         QJsonArray{target(asset, QString(), QDir(library).filePath(oldAside), true)},
         [&] { writeFile(QStringLiteral("data/Library/") + oldAside, "old video"); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        lines_.clear();
        writeFile(QStringLiteral("outside/victim"), "victim");
        writeFile(QStringLiteral("outside/replaced"), "replaced");
        writeFile(QStringLiteral("outside/source"), "source");
        writeFile(QStringLiteral("outside/staged"), "staged");
        if (test.plant) {
            test.plant();
        }
        const QJsonObject journal{
            {QStringLiteral("identifier"), QStringLiteral("rec")},
            {QStringLiteral("entity"), test.trusted ? QJsonValue(former) : QJsonValue()},
            {QStringLiteral("targets"), test.targets}};
        writeFile(QStringLiteral("data/Library/.journal/import-rec.json"), QJsonDocument(journal).toJson());

        DataStore reopened(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
        Library opened(reopened);

        EXPECT_EQ(contents(victim), "victim");
        EXPECT_EQ(contents(replaced), "replaced");
        EXPECT_EQ(contents(source), "source");
        EXPECT_FALSE(QFileInfo::exists(QDir(journals).filePath(QStringLiteral("import-rec.json"))));
        const QStringList setAside = QDir(journals).entryList({QStringLiteral("import-rec.json.rejected-*")},
                                                              QDir::Files | QDir::Hidden);
        EXPECT_NE(opened.fetchVistrel(QStringLiteral("rec")), nullptr);
        if (test.trusted) {
            EXPECT_EQ(contents(asset), "old video");
            EXPECT_TRUE(setAside.isEmpty());
            EXPECT_EQ(logLines(QStringLiteral("Rolling back an unfinished library operation")).size(), 1);
        } else {
            EXPECT_EQ(contents(asset), "new video");
            EXPECT_EQ(setAside.size(), 1);
            EXPECT_EQ(logLines(QStringLiteral("Set aside the library journal import-rec.json as ") +
                               setAside.value(0))
                          .size(),
                      1);
            EXPECT_EQ(logLines(QStringLiteral("Rolling back")).size(), 0);
        }

        // The next case starts from the imported state.
        for (const QString& name : setAside) {
            QFile::remove(QDir(journals).filePath(name));
        }
        if (QFileInfo(thumbnails).isSymLink()) {
            QFile::remove(thumbnails);
            QDir().mkpath(thumbnails);
            writeFile(QStringLiteral("data/Library/Thumbnails/rec.heic"), "thumb");
        }
        QFile::remove(QDir(library).filePath(QStringLiteral("Assets/other.mov")));
        QFile::remove(path(QStringLiteral("outside/.replaced.import-rec.old")));
        writeFile(QStringLiteral("data/Library/Assets/rec.mov"), "new video");
    }
}

// What a re-import over a folder puts aside is a folder: the commit removes it, and one left by a killed
// process goes at the next open, without following the links in it.
TEST_F(LibraryOperationTest, FoldersPutAsideGoWithoutFollowingTheirLinks)
{
    writeFile(QStringLiteral("outside/kept/file"), "kept");
    writeFile(QStringLiteral("data/Library/Assets/rec.mov/inner/file"), "in the way");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/kept")),
                            path(QStringLiteral("data/Library/Assets/rec.mov/inner/link"))));
    import(QStringLiteral("rec"), QStringLiteral("Rec"), "video");
    EXPECT_EQ(contents(library_->assetURL(QStringLiteral("rec"))), "video");
    EXPECT_EQ(contents(path(QStringLiteral("outside/kept/file"))), "kept");

    // Leftovers of operations that no process runs any more: a folder holding links, and a link itself.
    const QString leftover = QStringLiteral("data/Library/Assets/.rec.mov.import-rec.old");
    writeFile(leftover + QStringLiteral("/deeper/file"), "old");
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside/kept")), path(leftover + QStringLiteral("/deeper/link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/kept/file")),
                            path(leftover + QStringLiteral("/file-link"))));
    const QString leftoverLink = QStringLiteral("data/Library/Thumbnails/.rec.heic.save-rec.new");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/kept")), path(leftoverLink)));
    {
        DataStore reopened(DataStore::StorageOption::custom(root()), QStringLiteral("Vistrel"));
        const Library opened(reopened);
    }
    EXPECT_FALSE(QFileInfo(path(leftover)).exists() || QFileInfo(path(leftover)).isSymLink());
    EXPECT_FALSE(QFileInfo(path(leftoverLink)).isSymLink());
    EXPECT_EQ(contents(path(QStringLiteral("outside/kept/file"))), "kept");
    EXPECT_EQ(libraryFiles(),
              (QStringList{QStringLiteral("Assets/rec.mov"), QStringLiteral("Thumbnails/rec.heic")}));
    EXPECT_EQ(QDir(path(QStringLiteral("data/Library/Assets")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("rec.mov")});
}
