#pragma once

#include "Bundle.h"
#include "PlayerConfiguration.h"
#include "PlaylistItem.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

// The wallpaper agent never plays a library file itself: it plays a private copy in its cache folder,
// unscrambled (and checked against the item's checksum) when the item's format version is scrambled,
// copied unchanged otherwise. A copy is named after the item's identifier and checksum, so a changed
// checksum makes a new copy; it is written under a temporary name and appears under its own name only
// when complete and playable. Copies are made off the main thread, one at a time in the order asked
// for; requests for a copy under way share it.
class CacheManager : public QObject {
    Q_OBJECT

public:
    // Writes the copy of the library file `source` at `temporary`: unscrambled for a scrambled item,
    // copied unchanged otherwise. Throws VideoEncryptionError, FileError.
    using CopyWriter =
        std::function<void(const PlaylistItem& item, const QString& source, const QString& temporary)>;

    // The agent's cache; stops the program only when the bundle names no folder for it.
    static CacheManager& shared();

    // The cache folder ".cache" in the bundle's application-support folder, created when missing; a file
    // in its place is moved aside. A folder that cannot be made (read-only, no space left) leaves the
    // cache without one: items play from their library files. Throws AppSupportError when the bundle
    // names no folder. Tests give a `writeCopy` of their own.
    explicit CacheManager(const Bundle& bundle, CopyWriter writeCopy = &CacheManager::writeCopy,
                          QObject* parent = nullptr);
    ~CacheManager() override;

    QString cacheDirectory() const { return cacheDirectory_; }
    // Where scrambled items are unscrambled while the cache folder takes no copy; empty without a
    // runtime folder.
    QString memoryDirectory() const { return memoryDirectory_; }
    // Why the cache has no folder, in words; nothing while it has one.
    std::optional<QString> unavailableReason() const { return unavailableReason_; }

    // "<vistrelId>.<checksum tag>.mov" in the cache folder. Throws CacheError (preparationFailed) for an
    // identifier that cannot name a file of its own there.
    QString cacheFileURL(const PlaylistItem& item) const;

    // The item's playable copy, made first when there is none or the one there is unusable (empty, of
    // another length than the library file, or no video). A copy that still plays is replaced only by a
    // checked one: when the library file cannot be prepared, it is kept and served, and why is logged.
    // When the cache folder cannot take the copy (read-only, no space left), an unscrambled item's
    // library file itself, and a scrambled item's copy in the session's runtime folder
    // ($XDG_RUNTIME_DIR/<bundle name>/cache, in memory), with the reason logged. Throws CacheError,
    // VideoEncryptionError, FileError.
    QCoro::Task<QString> playableURL(PlaylistItem item);

    // Makes the item's playable copy at `destination` through a temporary file of its own, leaving a
    // file that is already there in place. Throws as playableURL() does.
    QCoro::Task<> prepare(PlaylistItem item, QString destination);

    // Removes every copy that no queue of the configuration names and that is not in `inUse` (the files
    // players have open), and temporary files that no preparation is writing. Copies being made are kept.
    void evictUnusedCopies(const PlayerConfiguration& configuration, const QSet<QString>& inUse = {});

private:
    struct Preparation;

    // Awaits the preparation of `destination` under way, or a new one (every request for it awaits the
    // same); `error` is what it threw.
    QCoro::Task<> preparedCopy(const PlaylistItem& item, const QString& destination,
                               std::exception_ptr& error);
    // Runs `work` on a worker thread; the future holds what it threw.
    QFuture<std::exception_ptr> runInPool(std::function<void()> work);
    // The bodies of a request and of a preparation, on a worker thread.
    void resolve(const PlaylistItem& item, const QString& destination, const QString& temporary) const;
    // Makes the copy under `temporary` and moves it to `destination`; over the copy there when `replace`.
    void prepareFile(const PlaylistItem& item, const QString& destination, const QString& temporary,
                     bool replace = false) const;
    static void writeCopy(const PlaylistItem& item, const QString& source, const QString& temporary);
    // What plays while the cache folder cannot take the item's copy for the reason `why`: the library
    // file, or for a scrambled one its copy in the memory folder (CacheError when that cannot be made).
    QCoro::Task<QString> playableInstead(const PlaylistItem& item, const QString& why);
    static QString libraryFileInstead(const PlaylistItem& item, const QString& why);
    // Why the failure `error` of a preparation is the cache folder's (read-only, full), in words.
    std::optional<QString> unwritableReason(const std::exception_ptr& error) const;
    static void removeFile(const QString& path);
    static void logInfo(const QString& message);

    QString temporaryFileURL(const QString& destination) const;

    CopyWriter writeCopy_;
    QString cacheDirectory_;
    QString memoryDirectory_;
    std::optional<QString> unavailableReason_;
    QThreadPool pool_;
    // By copy (in the cache or the memory folder): the preparation that every request for it awaits.
    QHash<QString, std::shared_ptr<Preparation>> inFlight_;
};
