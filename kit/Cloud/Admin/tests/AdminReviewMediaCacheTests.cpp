/*
 * Runs the review media cache against a temporary folder and checks names, sharing, failures,
 * clean-up, links and standalone copies on real files. A request names a key, a kind and an
 * extension and passes a fetch step; awaitTask drives the returned task to its end, and the test
 * then inspects the path, contents and mode on disk. Call counters show whether a request reached
 * its download step or was answered without it. The cache's folder for a run lies under base(), so
 * instances built on the same base meet each other's folders and locks.
 */
#include "AdminReviewMediaCache.h"
#include "AwaitTask.h"
#include "FileError.h"
#include "IdentifierError.h"
#include "SimpleError.h"
#include "TemporaryFolderTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <sys/stat.h>

namespace {

using Kind = AdminReviewMediaCache::AssetKind;

QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

int modeOf(const QString& path)
{
    // Zeroed first, so a path that lstat can't read yields mode 0 and fails the comparisons below.
    // lstat also reports a link itself instead of the file it points to.
    struct stat status {};
    lstat(QFile::encodeName(path).constData(), &status);
    return int(status.st_mode & 0777);
}

// A missing or unreadable file reads as empty, so comparing with non-empty text also proves that
// the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AdminReviewMediaCacheTest : public TemporaryFolderTest {
protected:
    QString base() const { return path("cache/Vistrel/AdminReviewMediaCache"); }
    // A download step that counts its calls and hands out a file with `text`.
    AdminReviewMediaCache::Fetch source(const QByteArray& text, int& calls)
    {
        // The counter gives each call its own source file, "sources/1", then "sources/2". It is
        // written here, before the fetch runs.
        const QString file = writeFile("sources/" + QString::number(++sources_), text);
        // The captures live in the lambda object, not in the coroutine, so the lambda must outlive
        // the task it starts, and `calls` must outlive both.
        return [file, &calls]() -> QCoro::Task<QString> {
            ++calls;
            co_return file;
        };
    }
    int sources_ = 0;
};

TEST_F(AdminReviewMediaCacheTest, NamesAreHashesOfTheKeyWithAPlainExtension)
{
    // Dots are dropped at both ends and case is kept. Sixteen letters still pass, while seventeen,
    // a separator, a space, an accented letter or nothing at all fall back to "cache".
    const struct {
        const char* extension;
        const char* expected;
    } cases[] = {{"mov", "mov"},
                 {".mov.", "mov"},
                 {"..", "cache"},
                 {"", "cache"},
                 {"m/v", "cache"},
                 {"MP4", "MP4"},
                 {"abcdefghijklmnop", "abcdefghijklmnop"},
                 {"abcdefghijklmnopq", "cache"},
                 {"mo v", "cache"},
                 {"mé", "cache"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(AdminReviewMediaCache::fileName("key", c.extension), sha256("key") + "." + c.expected);
    }
    // Keys that a character-by-character clean-up would merge keep files of their own.
    EXPECT_NE(AdminReviewMediaCache::fileName("a/b", "mov"), AdminReviewMediaCache::fileName("a_b", "mov"));
    EXPECT_EQ(AdminReviewMediaCache::cacheKey(CloudRecordID{"r1"}), "__defaultOwner__-_defaultZone-r1");
    // The zone is part of the key, so records of the same name in two zones don't share a file.
    EXPECT_NE(AdminReviewMediaCache::cacheKey(CloudRecordID{"r1", "zoneA"}),
              AdminReviewMediaCache::cacheKey(CloudRecordID{"r1", "zoneB"}));
}

TEST_F(AdminReviewMediaCacheTest, FetchesEachMediumOnceAndSharesAFetchInProgress)
{
    AdminReviewMediaCache cache(base());
    int calls = 0;
    const AdminReviewMediaCache::Fetch fetch = source("movie", calls);
    // Both requests are made before either is awaited, and their extensions differ only by a dot
    // that naming drops, so they must end in one file from one call.
    auto first = cache.fileURL("k", Kind::preview, "mov", fetch);
    auto second = cache.fileURL("k", Kind::preview, ".mov", fetch);
    const QString one = awaitTask(std::move(first));
    const QString two = awaitTask(std::move(second));
    EXPECT_EQ(one, two);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(one, cache.directory() + "/preview/" + sha256("k") + ".mov");
    EXPECT_EQ(contents(one), "movie");
    EXPECT_EQ(awaitTask(cache.fileURL("k", Kind::preview, "mov", fetch)), one);
    EXPECT_EQ(calls, 1);

    // Another kind or another extension is another file and another fetch.
    EXPECT_NE(awaitTask(cache.fileURL("k", Kind::thumbnail, "mov", fetch)), one);
    EXPECT_NE(awaitTask(cache.fileURL("k", Kind::preview, "img", fetch)), one);
    // One call for the shared file, plus one for the other kind and one for the other extension.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(modeOf(cache.directory()), 0700);
    EXPECT_EQ(modeOf(cache.directory() + "/preview"), 0700);
    // The stored file is readable by its owner alone, and the folders above it can be entered only
    // by the owner.
    EXPECT_EQ(modeOf(one), 0600);
    EXPECT_EQ(modeOf(path("cache/Vistrel")), 0700);
    EXPECT_EQ(modeOf(base()), 0700);
}

TEST_F(AdminReviewMediaCacheTest, AFailedFetchLeavesNothingAndIsTriedAgain)
{
    AdminReviewMediaCache cache(base());
    int calls = 0;
    const AdminReviewMediaCache::Fetch failing = [&calls]() -> QCoro::Task<QString> {
        ++calls;
        // Still downloading when the second request arrives.
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await pause;
        throw SimpleError("offline");
        co_return QString();
    };
    auto first = cache.fileURL("k", Kind::submissionVideo, "mov", failing);
    auto second = cache.fileURL("k", Kind::submissionVideo, "mov", failing);
    // Pointers let the loop move out of each task; a list of the tasks themselves would need
    // copies, which they don't allow.
    for (auto* task : {&first, &second}) {
        try {
            awaitTask(std::move(*task));
            ADD_FAILURE() << "no error";
        } catch (const SimpleError& error) {
            EXPECT_EQ(error.message(), "offline");
        }
    }
    // The second request joined the running fetch and received its error, without a download of
    // its own.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(QDir(cache.directory() + "/submissionVideo").entryList(QDir::Files).isEmpty());

    // A writer is given the path to fill, unlike a fetch, which returns a finished file. This one
    // leaves four bytes on disk before it fails, so the cache has a partial file to remove.
    const AdminReviewMediaCache::Writer throwingWriter = [](const QString& file) -> QCoro::Task<> {
        QFile partial(file);
        partial.open(QIODevice::WriteOnly);
        partial.write("half");
        partial.close();
        throw SimpleError("disk full");
        // Never reached, but it makes the lambda a coroutine, so the error travels through the
        // task.
        co_return;
    };
    EXPECT_THROW(awaitTask(cache.fileURL("w", Kind::submissionVideo, "mov", throwingWriter)), SimpleError);
    EXPECT_TRUE(QDir(cache.directory() + "/submissionVideo").entryList(QDir::Files).isEmpty());

    // The same key as the failed fetch: the error must not be remembered, so a new download runs
    // once.
    int retries = 0;
    EXPECT_EQ(contents(awaitTask(cache.fileURL("k", Kind::submissionVideo, "mov", source("late", retries)))),
              "late");
    EXPECT_EQ(retries, 1);
}

TEST_F(AdminReviewMediaCacheTest, StartUpRemovesOnlyFoldersOfProcessesThatAreGone)
{
    {
        // A process that ended: its folder and lock file are left, the lock is free.
        AdminReviewMediaCache ended(base());
        int calls = 0;
        awaitTask(ended.fileURL("k", Kind::thumbnail, "img", source("old", calls)));
    }
    const QStringList endedEntries = QDir(base()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EXPECT_EQ(endedEntries.size(), 2);
    // Written after the listing, so it isn't among the entries expected to vanish.
    writeFile("cache/Vistrel/AdminReviewMediaCache/notes.txt", "kept");

    // A live one holds its lock (flock locks belong to the open file, so this holds across instances too).
    AdminReviewMediaCache live(base());
    int calls = 0;
    const QString liveFile = awaitTask(live.fileURL("k", Kind::thumbnail, "img", source("live", calls)));

    // Building this instance runs the start-up clean-up while `live` still holds its lock.
    AdminReviewMediaCache next(base());
    EXPECT_TRUE(QFile::exists(liveFile));
    EXPECT_TRUE(QFile::exists(base() + "/notes.txt"));
    for (const QString& entry : endedEntries) {
        EXPECT_FALSE(QFile::exists(base() + "/" + entry)) << entry.toStdString();
    }
}

TEST_F(AdminReviewMediaCacheTest, LinksWhereTheCacheWritesAreRefused)
{
    const QString elsewhere = makeFolder("elsewhere");
    AdminReviewMediaCache cache(base());
    int calls = 0;
    // The parent folder must exist before a link can be placed in it.
    QDir().mkpath(cache.directory());
    ASSERT_TRUE(QFile::link(elsewhere, cache.directory() + "/thumbnail"));
    EXPECT_THROW(awaitTask(cache.fileURL("k", Kind::thumbnail, "img", source("x", calls))), FileError);

    QDir().mkpath(cache.directory() + "/preview");
    // Built with the cache's own naming, so the link sits exactly where the medium would be
    // stored.
    const QString planted = cache.directory() + "/preview/" + AdminReviewMediaCache::fileName("k", "mov");
    ASSERT_TRUE(QFile::link(writeFile("elsewhere/target", "secret"), planted));
    EXPECT_THROW(awaitTask(cache.fileURL("k", Kind::preview, "mov", source("x", calls))), FileError);
    // Counts both requests above: each was refused before its download step ran.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(contents(path("elsewhere/target")), "secret");
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList({"target"}));

    // The cache's own base folder as a link is refused at start-up.
    const QString linkedBase = path("linked/Vistrel");
    // Only the parent is created, since a link can't be made where something already exists. The
    // link then stands one level above the base folder passed to the constructor.
    QDir().mkpath(path("linked"));
    ASSERT_TRUE(QFile::link(elsewhere, linkedBase));
    EXPECT_THROW(AdminReviewMediaCache(linkedBase + "/AdminReviewMediaCache"), FileError);
}

TEST_F(AdminReviewMediaCacheTest, StandaloneCopiesGoToNewPrivateFolders)
{
    const QString file = writeFile("video.mov", "frames");
    // The same name twice must give two folders, so neither copy replaces the other.
    const QString first = AdminReviewMediaCache::makeTemporaryCopy(file, "sub-1.mov");
    const QString second = AdminReviewMediaCache::makeTemporaryCopy(file, "sub-1.mov");
    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path());
    EXPECT_EQ(QFileInfo(first).fileName(), "sub-1.mov");
    EXPECT_EQ(contents(second), "frames");
    EXPECT_EQ(modeOf(QFileInfo(first).path()), 0700);
    for (const QString& bad :
         {QStringLiteral("../escape.mov"), QStringLiteral(".hidden"), QStringLiteral("a b")}) {
        EXPECT_THROW(AdminReviewMediaCache::makeTemporaryCopy(file, bad), IdentifierError)
            << bad.toStdString();
    }
    // Each copy has a folder to itself, so the whole folder can be removed with it.
    QDir(QFileInfo(first).path()).removeRecursively();
    QDir(QFileInfo(second).path()).removeRecursively();
}

} // namespace
