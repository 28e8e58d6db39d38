#include "FileSizeLimit.h"
#include "ManagedObjectContext.h"
#include "PersistentStore.h"
#include "StoreError.h"
#include "StoreTestModel.h"
#include "TemporaryFolderTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts rows straight from the file, beside the context's own connection.
qint64 sqlCount(const QString& file, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    qint64 count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        if (query.next()) {
            count = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

void sqlExec(const QString& file, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

class ManagedObjectContextTest : public TemporaryFolderTest {
protected:
    QString file() const { return path(QStringLiteral("Store.sqlite")); }
    std::unique_ptr<ManagedObjectContext> open(int version = 1)
    {
        return std::make_unique<ManagedObjectContext>(storeTestModel(version), file());
    }
};

TEST_F(ManagedObjectContextTest, attributesRoundTripThroughTheFileWithMillisecondDates)
{
    const QDateTime born = QDateTime::fromMSecsSinceEpoch(1714564800123, Qt::UTC);
    {
        auto context = open();
        Author* author = context->insert<Author>();
        EXPECT_EQ(author->awakenedFromInsert, 1);
        EXPECT_EQ(author->int64Value(QStringLiteral("age")), 0);
        EXPECT_FALSE(author->name().has_value());
        author->setName(QStringLiteral("Ada"));
        author->setInt64Value(QStringLiteral("age"), 36);
        author->setDoubleValue(QStringLiteral("rating"), 4.5);
        author->setDateValue(QStringLiteral("born"), born);
        author->setDataValue(QStringLiteral("photo"), QByteArray("\x00\x01\xff", 3));
        context->insert<Author>(); // every optional value left out
        EXPECT_TRUE(context->hasChanges());
        context->save();
        EXPECT_FALSE(context->hasChanges());
        EXPECT_GT(author->rowId(), 0);
    }
    auto context = open();
    const auto authors = context->fetch<Author>(
        FetchRequest::of(QStringLiteral("Author"), std::nullopt, {{QStringLiteral("name"), false}}));
    ASSERT_EQ(authors.size(), 2);
    Author* ada = authors[0];
    EXPECT_EQ(ada->awakenedFromFetch, 1);
    EXPECT_EQ(ada->name(), QStringLiteral("Ada"));
    EXPECT_EQ(ada->int64Value(QStringLiteral("age")), 36);
    EXPECT_EQ(ada->doubleValue(QStringLiteral("rating")), 4.5);
    EXPECT_EQ(ada->dateValue(QStringLiteral("born")), born);
    EXPECT_EQ(ada->dataValue(QStringLiteral("photo")), QByteArray("\x00\x01\xff", 3));
    Author* empty = authors[1];
    EXPECT_FALSE(empty->name().has_value());
    EXPECT_FALSE(empty->dateValue(QStringLiteral("born")).has_value());
    EXPECT_FALSE(empty->dataValue(QStringLiteral("photo")).has_value());
    EXPECT_EQ(empty->doubleValue(QStringLiteral("rating")), 0.0);
    // One object per row.
    EXPECT_EQ(context->fetch<Author>().first(), context->fetch<Author>().first());
}

TEST_F(ManagedObjectContextTest, aFetchOfValuesGivesWhatItsObjectsHoldSavedOrNot)
{
    const QStringList keys{QStringLiteral("name"), QStringLiteral("age"), QStringLiteral("rating"),
                           QStringLiteral("born"), QStringLiteral("photo")};
    auto context = open();
    const auto objectValues = [&](const FetchRequest& request) {
        QList<QVariantList> rows;
        for (const ManagedObject* object : context->fetch(request)) {
            QVariantList values;
            for (const QString& key : keys) {
                values.append(object->value(key));
            }
            rows.append(values);
        }
        return rows;
    };
    Author* ada = context->insert<Author>();
    ada->setName(QStringLiteral("Ada"));
    ada->setInt64Value(QStringLiteral("age"), 36);
    ada->setDoubleValue(QStringLiteral("rating"), 4.5);
    ada->setDateValue(QStringLiteral("born"), QDateTime::fromMSecsSinceEpoch(1714564800123, Qt::UTC));
    ada->setDataValue(QStringLiteral("photo"), QByteArray("\x00\x01", 2));
    context->insert<Author>(); // nothing set
    Author* bea = context->insert<Author>();
    bea->setName(QStringLiteral("Bea"));
    context->save();
    const FetchRequest byName =
        FetchRequest::of(QStringLiteral("Author"), std::nullopt, {{QStringLiteral("name"), true}});
    const QList<QVariantList> saved = context->fetchValues(byName, keys);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved, objectValues(byName));
    EXPECT_EQ(saved[1][0], QStringLiteral("Ada"));
    EXPECT_EQ(saved[1][3].toDateTime(), QDateTime::fromMSecsSinceEpoch(1714564800123, Qt::UTC));

    FetchRequest page = byName;
    page.fetchLimit = 1;
    page.fetchOffset = 2;
    EXPECT_EQ(context->fetchValues(page, keys), objectValues(page));
    EXPECT_EQ(context->fetchValues(page, {QStringLiteral("name")}), (QList<QVariantList>{{QStringLiteral("Bea")}}));

    // Unsaved changes count, as in a fetch of objects.
    context->insert<Author>()->setName(QStringLiteral("Cy"));
    bea->setInt64Value(QStringLiteral("age"), 20);
    context->deleteObject(ada);
    const QList<QVariantList> pending = context->fetchValues(byName, keys);
    EXPECT_EQ(pending, objectValues(byName));
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(pending[1][1], 20);
    EXPECT_EQ(pending[2][0], QStringLiteral("Cy"));

    try {
        context->fetchValues(byName, {QStringLiteral("nickname")});
        ADD_FAILURE() << "an unknown key was fetched";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), int(StoreError::Code::invalidFetch));
    }
}

TEST_F(ManagedObjectContextTest, orderedAndManyToManyRelationshipsKeepOrderAndInversesAcrossReopen)
{
    {
        auto context = open();
        Author* author = context->insert<Author>();
        QList<ManagedObject*> books;
        for (const char* title : {"C", "A", "B"}) {
            Book* book = context->insert<Book>();
            book->setTitle(QString::fromLatin1(title));
            books.append(book);
        }
        author->setBooks(books);
        EXPECT_EQ(static_cast<Book*>(books[0])->author(), author);
        Shelf* shelf = context->insert<Shelf>();
        shelf->setToMany({books[2], books[0]}, QStringLiteral("books"));
        EXPECT_EQ(books[0]->toMany(QStringLiteral("shelves")), QList<ManagedObject*>{shelf});
        context->save();
    }
    auto context = open();
    Author* author = context->fetch<Author>().first();
    QStringList titles;
    for (Book* book : author->toManyAs<Book>(QStringLiteral("books"))) {
        titles.append(*book->title());
        EXPECT_EQ(book->author(), author);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    Shelf* shelf = context->fetch<Shelf>().first();
    const auto onShelf = shelf->toManyAs<Book>(QStringLiteral("books"));
    ASSERT_EQ(onShelf.size(), 2);
    EXPECT_EQ(onShelf[0]->title(), QStringLiteral("B"));
    EXPECT_EQ(onShelf[1]->toMany(QStringLiteral("shelves")), QList<ManagedObject*>{shelf});

    // A book moved to another author leaves the first one.
    Author* other = context->insert<Author>();
    other->setBooks({onShelf[0]});
    EXPECT_EQ(author->books().size(), 2);
    context->save();
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM _Author_books")), 3);
}

TEST_F(ManagedObjectContextTest, deleteRulesCascadeNullifyAndDeny)
{
    auto context = open();
    Author* author = context->insert<Author>();
    Book* book = context->insert<Book>();
    author->setBooks({book});
    Shelf* shelf = context->insert<Shelf>();
    shelf->setToMany({book}, QStringLiteral("books"));
    ManagedObject* publisher = context->insertObject(QStringLiteral("Publisher"));
    author->setToOne(QStringLiteral("publisher"), publisher);
    context->save();

    // Deny: the publisher stays while it has authors; the refused deletion is kept unsaved.
    context->deleteObject(publisher);
    EXPECT_THROW(context->save(), StoreError);
    EXPECT_TRUE(publisher->isDeleted());
    context->rollback();
    EXPECT_FALSE(publisher->isDeleted());

    // Cascade to the books, nullify on the shelf.
    context->deleteObject(author);
    EXPECT_EQ(author->preparedForDeletion, 1);
    EXPECT_TRUE(book->isDeleted());
    EXPECT_TRUE(shelf->toMany(QStringLiteral("books")).isEmpty());
    EXPECT_TRUE(publisher->toMany(QStringLiteral("authors")).isEmpty());
    EXPECT_TRUE(context->fetch<Book>().isEmpty()) << "fetches leave out unsaved deletions";
    context->save();
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Author")), 0);
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Book")), 0);
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM _Shelf_books")), 0);
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Shelf")), 1);
    context->deleteObject(publisher);
    context->save();
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Publisher")), 0);
}

TEST_F(ManagedObjectContextTest, aFailedSaveUndoesItsTransactionAndKeepsTheChanges)
{
    auto context = open();
    Author* kept = context->insert<Author>();
    kept->setName(QStringLiteral("kept"));
    context->save();
    sqlExec(file(),
            QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON Book BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    kept->setName(QStringLiteral("renamed"));
    Author* added = context->insert<Author>();
    added->setBooks({context->insert<Book>()});
    try {
        context->save();
        FAIL() << "the save should fail";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.storeCode(), StoreError::Code::io);
        EXPECT_TRUE(error.failureReason().value_or(QString()).contains(QStringLiteral("refused")));
    }
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(added->rowId(), 0);
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Author")), 1);
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Author WHERE name = 'kept'")), 1);

    context->rollback();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(kept->name(), QStringLiteral("kept"));
    EXPECT_EQ(context->count(FetchRequest::of(QStringLiteral("Author"))), 1);

    // Validation refuses before anything is written.
    sqlExec(file(), QStringLiteral("DROP TRIGGER refuse"));
    Author* refused = context->insert<Author>();
    refused->refuseSave = true;
    Author* alsoRefused = context->insert<Author>();
    alsoRefused->refuseSave = true;
    try {
        context->save();
        FAIL() << "validation should fail";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.storeCode(), StoreError::Code::validation);
        EXPECT_EQ(error.detailedErrors().size(), 2);
    }
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Author")), 1);
}

TEST_F(ManagedObjectContextTest, subEntitiesShareTheirParentsTable)
{
    auto context = open();
    context->insert<Book>()->setTitle(QStringLiteral("plain"));
    Novel* novel = context->insert<Novel>();
    novel->setTitle(QStringLiteral("novel"));
    novel->setStringValue(QStringLiteral("genre"), QStringLiteral("mystery"));
    context->save();
    EXPECT_EQ(context->fetch<Book>().size(), 2);
    FetchRequest onlyBooks = FetchRequest::of(QStringLiteral("Book"));
    onlyBooks.includesSubentities = false;
    EXPECT_EQ(context->count(onlyBooks), 1);
    const auto novels = context->fetch<Novel>();
    ASSERT_EQ(novels.size(), 1);
    EXPECT_EQ(novels[0]->stringValue(QStringLiteral("genre")), QStringLiteral("mystery"));
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Book WHERE _entity = 'Novel'")), 1);
}

TEST_F(ManagedObjectContextTest, opensMigratesOrRefusesByModel)
{
    {
        auto context = open(1);
        context->insert<Book>()->setTitle(QStringLiteral("old"));
        context->save();
    }
    {
        auto context = open(2); // adds an attribute and an entity
        Book* book = context->fetch<Book>().first();
        EXPECT_EQ(book->title(), QStringLiteral("old"));
        EXPECT_FALSE(book->stringValue(QStringLiteral("isbn")).has_value());
        book->setStringValue(QStringLiteral("isbn"), QStringLiteral("978"));
        context->insertObject(QStringLiteral("Review"));
        context->save();
    }
    try {
        open(3);
        FAIL() << "a changed attribute type must not open";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.storeCode(), StoreError::Code::incompatibleModel);
    }
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Book WHERE isbn = '978'")), 1);

    QFile::remove(file());
    QFile::remove(file() + QStringLiteral("-wal"));
    QFile::remove(file() + QStringLiteral("-shm"));
    writeFile(QStringLiteral("Store.sqlite"), QByteArray(4096, 'x'));
    try {
        open();
        FAIL() << "random bytes must not open";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.storeCode(), StoreError::Code::corrupt);
    }
}

// Several processes opening one new store file at the same moment: each opens it and finds one schema.
TEST_F(ManagedObjectContextTest, aNewStoreOpenedByManyProcessesAtOnceOpensInEach)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const QString store = path(QStringLiteral("Round%1.sqlite").arg(round));
        int barrier[2];
        ASSERT_EQ(::pipe(barrier), 0);
        std::vector<pid_t> children;
        for (int k = 0; k < 8; ++k) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(barrier[1]);
                char go = 0;
                // Every child waits here until the parent closes its end, then all open at once.
                while (::read(barrier[0], &go, 1) < 0 && errno == EINTR) {
                }
                int status = 0;
                try {
                    ManagedObjectContext context(storeTestModel(1), store);
                    context.insert<Book>()->setTitle(QStringLiteral("from %1").arg(k));
                    context.save();
                } catch (const StoreError& error) {
                    std::fprintf(stderr, "child %d: %s\n", k, qPrintable(error.localizedDescription()));
                    status = 1;
                }
                std::fflush(stderr);
                ::_exit(status);
            }
            ASSERT_GT(child, 0);
            children.push_back(child);
        }
        ::close(barrier[0]);
        ::close(barrier[1]);
        for (const pid_t child : children) {
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(sqlCount(store, QStringLiteral("SELECT COUNT(*) FROM Book")), 8);
        EXPECT_EQ(sqlCount(store, QStringLiteral("SELECT COUNT(*) FROM _metadata WHERE key = '_modelHash'")),
                  1);
    }
}

// A store on a disk that takes no more is still read: what it holds comes back, a save fails saying why,
// and the file stays as it was. A new store cannot be made there.
TEST_F(ManagedObjectContextTest, aStoreThatCannotBeWrittenOpensForReadingAndSaysWhy)
{
    {
        auto context = open();
        context->insert<Book>()->setTitle(QStringLiteral("kept"));
        context->save();
    }
    {
        const FileSizeLimit full(0);
        auto context = open();
        ASSERT_TRUE(context->readOnlyReason().has_value());
        EXPECT_TRUE(context->readOnlyReason()->startsWith(QStringLiteral("no space left on its disk")))
            << context->readOnlyReason()->toStdString();
        const QList<Book*> books = context->fetch<Book>();
        ASSERT_EQ(books.size(), 1);
        EXPECT_EQ(books.first()->title(), QStringLiteral("kept"));
        context->insert<Book>()->setTitle(QStringLiteral("lost"));
        try {
            context->save();
            ADD_FAILURE() << "a save was reported done";
        } catch (const StoreError& error) {
            EXPECT_TRUE(error.localizedDescription().startsWith(
                QStringLiteral("The store is open read-only: no space left on its disk")))
                << error.localizedDescription().toStdString();
        }
        EXPECT_THROW(ManagedObjectContext(storeTestModel(1), path(QStringLiteral("New.sqlite"))), StoreError);
    }
    EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM Book")), 1);
    EXPECT_FALSE(open()->readOnlyReason().has_value());
}

TEST_F(ManagedObjectContextTest, aStoreInAFolderThatIsNotThereSaysSoAndNamesIt)
{
    const QString folder = path(QStringLiteral("missing/deeper"));
    try {
        ManagedObjectContext context(storeTestModel(1), folder + QStringLiteral("/New.sqlite"));
        ADD_FAILURE() << "a store opened in a folder that does not exist";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.storeCode(), StoreError::Code::io);
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("The folder %1 does not exist or cannot be opened.").arg(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PersistentStoreTest, theWordsForAWriteThatCannotBeDoneNameTheCause)
{
    const struct {
        int sqliteCode;
        int systemErrno;
        std::optional<QString> words; // how the reason starts
    } cases[] = {
        {SQLITE_IOERR_SHMSIZE, ENOSPC, QStringLiteral("no space left on its disk (")},
        {SQLITE_IOERR_WRITE, EDQUOT, QStringLiteral("no space left on its disk (")},
        {SQLITE_IOERR_SHMSIZE, EFBIG, QStringLiteral("no space left on its disk (")},
        {SQLITE_FULL, 0, QStringLiteral("no space left on its disk")},
        {SQLITE_CANTOPEN, EROFS, QStringLiteral("its folder is read-only (")},
        {SQLITE_CANTOPEN, EACCES, QStringLiteral("its folder is read-only (")},
        {SQLITE_READONLY_DIRECTORY, 0, QStringLiteral("its folder is read-only")},
        {SQLITE_BUSY, 0, std::nullopt},
        {SQLITE_IOERR_READ, EIO, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.sqliteCode << " " << test.systemErrno);
        const std::optional<QString> words =
            PersistentStore::unwritableReason(test.sqliteCode, test.systemErrno);
        ASSERT_EQ(words.has_value(), test.words.has_value());
        if (words) {
            EXPECT_TRUE(words->startsWith(*test.words)) << words->toStdString();
        }
    }
}

TEST_F(ManagedObjectContextTest, metadataIsWrittenInsideTheNextSave)
{
    {
        auto context = open();
        context->setMetadata(QStringLiteral("marker"), QStringLiteral("one"));
        EXPECT_EQ(context->metadata(QStringLiteral("marker")).toString(), QStringLiteral("one"));
        EXPECT_EQ(sqlCount(file(), QStringLiteral("SELECT COUNT(*) FROM _metadata WHERE key = 'marker'")), 0);
        context->insert<Author>();
        context->save();
    }
    EXPECT_EQ(open()->metadata(QStringLiteral("marker")).toString(), QStringLiteral("one"));
}

TEST_F(ManagedObjectContextTest, reportsUnsavedChangesOnceControlReturnsAndSavesSeparately)
{
    auto context = open();
    QSignalSpy changed(context.get(), &ManagedObjectContext::objectsDidChange);
    QSignalSpy saved(context.get(), &ManagedObjectContext::didSave);
    Author* author = context->insert<Author>();
    author->setName(QStringLiteral("a"));
    author->setName(QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    auto changes = changed.takeFirst().first().value<ManagedObjectContext::Changes>();
    EXPECT_EQ(changes.inserted, QList<ManagedObject*>{author});
    EXPECT_TRUE(changes.updated.isEmpty());
    context->save();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().value<ManagedObjectContext::Changes>().inserted,
              QList<ManagedObject*>{author});

    author->setName(QStringLiteral("c"));
    context->save(); // reports the change before writing it
    ASSERT_EQ(changed.count(), 1);
    changes = changed.takeFirst().first().value<ManagedObjectContext::Changes>();
    EXPECT_EQ(changes.updated, QList<ManagedObject*>{author});

    bool ran = false;
    context->perform([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_THROW(context->performAndWait([] { throw StoreError(StoreError::Code::io, QStringLiteral("x")); }),
                 StoreError);
}

TEST_F(ManagedObjectContextTest, anInMemoryStoreWritesNoFile)
{
    ManagedObjectContext context(storeTestModel(), QStringLiteral(":memory:"));
    context.insert<Author>()->setName(QStringLiteral("x"));
    context.save();
    EXPECT_EQ(context.count(FetchRequest::of(QStringLiteral("Author"))), 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral(":memory:")));
}

} // namespace
