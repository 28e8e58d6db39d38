#include "CacheManager.h"

#include "IdentifierError.h"
#include "IdentifierValidator.h"

#include "AppLogger.h"
#include "AppSupportError.h"
#include "CacheError.h"
#include "FileError.h"
#include "MediaInfo.h"
#include "URL.h"
#include "VideoEncryption.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <qcoro/qcorofuture.h>
#include <unistd.h>

namespace {

// Preparations run one at a time, in the order they were asked for.
constexpr int preparationThreads = 1;

const QRegularExpression& copyName()
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.[0-9a-f]{16}\\.mov$"));
    return pattern;
}

const QRegularExpression& temporaryName()
{
    static const QRegularExpression pattern(QStringLiteral("^.+_temp_[0-9A-F-]{36}\\.mov$"));
    return pattern;
}

QString sourcePath(const PlaylistItem& item)
{
    return item.url.isLocalFile() ? item.url.toLocalFile() : item.url.toString();
}

// The cache file's name, or nothing when the identifier cannot be one file name of its own.
std::optional<QString> cacheFileName(const PlaylistItem& item)
{
    try {
        validateIdentifier(item.vistrelId);
    } catch (const IdentifierError&) {
        return std::nullopt;
    }
    // The tag has a fixed length, so no identifier and checksum can share a name with another pair.
    const QByteArray tag =
        QCryptographicHash::hash(item.checksum.value_or(QString()).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return item.vistrelId + QLatin1Char('.') + QString::fromLatin1(tag) + QStringLiteral(".mov");
}

bool isPlayable(const QString& path)
{
    try {
        MediaInfo::probe(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A copy in place is used when it is a video of the library file's length (unscrambling keeps the
// length); a library file that has gone is no reason to drop it.
bool isUsable(const QString& cacheFile, const QString& source)
{
    const QFileInfo copy(cacheFile);
    const QFileInfo library(source);
    if (!copy.isFile() || copy.size() == 0 || (library.isFile() && library.size() != copy.size())) {
        return false;
    }
    return isPlayable(cacheFile);
}

// Moves the finished copy to its name unless a copy got there first (false in that case), or in place of
// the copy there when `replace`.
bool moveIntoPlace(const QString& temporary, const QString& destination, bool replace)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(destination);
    if (replace) {
        if (::rename(from.constData(), to.constData()) == 0) {
            return true;
        }
        throw FileError(FileError::Operation::replace, destination, errno);
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link refuses an existing name just the same.
        if (::link(from.constData(), to.constData()) == 0) {
            return true;
        }
    }
    if (errno == EEXIST) {
        return false;
    }
    throw FileError(FileError::Operation::write, destination, errno);
}

// The cache folder, made when missing. Anything else under its name (a file left by hand or by a broken
// tool) is moved aside with a warning, so the agent keeps its cache instead of stopping.
QString preparedCacheDirectory(const Bundle& bundle)
{
    const QString folder = URL::applicationSupportURL(bundle, QStringLiteral(".cache"));
    const QFileInfo found(folder);
    if ((found.exists() || found.isSymLink()) && !found.isDir()) {
        const QString aside =
            folder + QStringLiteral(".moved-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (QFile::rename(folder, aside)) {
            AppLogger::warning(
                QStringLiteral("[CacheManager]: A file stood where the cache folder belongs; moved it to ") +
                aside);
        }
    }
    return URL::applicationSupportDirectory(bundle, QStringLiteral(".cache"));
}

// Whether a new file can be made in `folder` (or, while it is missing, in the nearest folder above it).
bool acceptsNewFile(QString folder)
{
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder) {
        folder = QFileInfo(folder).path();
    }
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.write-check-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces));
    const int descriptor = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    ::unlink(probe.constData());
    return true;
}

// Why writing into the cache folder failed with `errorNumber`, when the folder is the cause: in words.
std::optional<QString> folderFailure(const QString& folder, int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no space left in the cache folder");
    case EROFS:
        return QStringLiteral("the cache folder is read-only");
    case EACCES:
    case EPERM:
        // Also the answer to an unreadable library file: only a folder that takes no file is the cause.
        if (!acceptsNewFile(folder)) {
            return QStringLiteral("the cache folder is read-only");
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

struct CacheManager::Preparation {
    QFuture<std::exception_ptr> done;
    QString temporary;
};

CacheManager& CacheManager::shared()
{
    static CacheManager* const manager = [] {
        try {
            return new CacheManager(Bundle::main());
        } catch (const Error& error) {
            const QString message =
                QStringLiteral("Failed to create cache directory: ") + error.localizedDescription();
            AppLogger::critical(message);
            qFatal("%s", qPrintable(message));
        }
    }();
    return *manager;
}

CacheManager::CacheManager(const Bundle& bundle, CopyWriter writeCopy, QObject* parent)
    : QObject(parent), writeCopy_(std::move(writeCopy))
{
    try {
        cacheDirectory_ = preparedCacheDirectory(bundle);
    } catch (const AppSupportError& error) {
        // Throws again when the bundle names no folder.
        cacheDirectory_ = URL::applicationSupportURL(bundle, QStringLiteral(".cache"));
        std::error_code made;
        std::filesystem::create_directories(QFile::encodeName(cacheDirectory_).toStdString(), made);
        const std::optional<QString> why = folderFailure(cacheDirectory_, made.value());
        if (!why) {
            throw;
        }
        unavailableReason_ = QStringLiteral("%1 (%2)").arg(*why, error.localizedDescription());
        AppLogger::warning(
            QStringLiteral("[CacheManager]: The cache folder cannot be made: %1; videos play from their "
                           "library files")
                .arg(*unavailableReason_));
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        memoryDirectory_ =
            QDir(runtime).filePath(QFileInfo(cacheDirectory_).dir().dirName() + QStringLiteral("/cache"));
    }
    pool_.setMaxThreadCount(preparationThreads);
    logInfo(QStringLiteral("CacheManager initialized"));
    logInfo(QStringLiteral("Cache directory: ") + cacheDirectory_);
}

CacheManager::~CacheManager()
{
    pool_.waitForDone();
}

QString CacheManager::cacheFileURL(const PlaylistItem& item) const
{
    const std::optional<QString> name = cacheFileName(item);
    if (!name) {
        throw CacheError::preparationFailed(
            QStringLiteral("Vistrel id \"%1\" cannot name a cache file").arg(item.vistrelId));
    }
    return cacheDirectory_ + QLatin1Char('/') + *name;
}

QString CacheManager::temporaryFileURL(const QString& destination) const
{
    QString base = destination;
    base.chop(4); // ".mov"
    return base + QStringLiteral("_temp_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
           QStringLiteral(".mov");
}

QCoro::Task<QString> CacheManager::playableURL(PlaylistItem item)
{
    if (unavailableReason_) {
        QCoro::Task<QString> instead = playableInstead(item, *unavailableReason_);
        co_return co_await instead;
    }
    const QString destination = cacheFileURL(item);
    QPointer<CacheManager> self = this;
    std::exception_ptr error;
    QCoro::Task<> copy = preparedCopy(item, destination, error);
    co_await copy;
    if (error) {
        if (!self) {
            std::rethrow_exception(error);
        }
        const std::optional<QString> why = unwritableReason(error);
        if (!why) {
            std::rethrow_exception(error);
        }
        QCoro::Task<QString> instead = playableInstead(item, *why);
        co_return co_await instead;
    }
    co_return destination;
}

QCoro::Task<QString> CacheManager::playableInstead(const PlaylistItem& itemArgument,
                                                   const QString& whyArgument)
{
    const PlaylistItem item = itemArgument;
    const QString why = whyArgument;
    if (!VideoEncryption::isScrambled(item.appVersion)) {
        co_return libraryFileInstead(item, why);
    }
    // A scrambled file plays only unscrambled: the copy goes to the session's runtime folder (memory), as
    // the bundled default needs on a read-only data folder.
    const auto refused = [&](const QString& elsewhere) {
        return CacheError::preparationFailed(
            QStringLiteral("Vistrel %1 cannot be unscrambled: %2; %3").arg(item.vistrelId, why, elsewhere));
    };
    if (memoryDirectory_.isEmpty()) {
        throw refused(QStringLiteral("no runtime folder is set (XDG_RUNTIME_DIR)"));
    }
    try {
        URL::createDirectoryIfNeeded(memoryDirectory_);
    } catch (const Error& error) {
        throw refused(error.localizedDescription());
    }
    const QString destination =
        memoryDirectory_ + QLatin1Char('/') + QFileInfo(cacheFileURL(item)).fileName();
    QPointer<CacheManager> self = this;
    std::exception_ptr error;
    QCoro::Task<> copy = preparedCopy(item, destination, error);
    co_await copy;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const FileError& failure) {
            if (self && folderFailure(memoryDirectory_, failure.errorNumber())) {
                throw refused(failure.localizedDescription());
            }
            throw;
        }
    }
    AppLogger::warning(QStringLiteral("[CacheManager]: Playing %1 from a copy in memory at %2: %3")
                           .arg(item.title, destination, why));
    co_return destination;
}

QCoro::Task<> CacheManager::preparedCopy(const PlaylistItem& itemArgument, const QString& destinationArgument,
                                         std::exception_ptr& error)
{
    const PlaylistItem item = itemArgument;
    const QString destination = destinationArgument;
    std::shared_ptr<Preparation> preparation = inFlight_.value(destination);
    if (!preparation) {
        preparation = std::make_shared<Preparation>();
        preparation->temporary = temporaryFileURL(destination);
        preparation->done = runInPool([this, item, destination, temporary = preparation->temporary] {
            resolve(item, destination, temporary);
        });
        inFlight_.insert(destination, preparation);
    }
    QPointer<CacheManager> self = this;
    error = co_await preparation->done;
    // Forgotten once awaited, unless a newer preparation took its place.
    if (self && inFlight_.value(destination) == preparation) {
        inFlight_.remove(destination);
    }
}

std::optional<QString> CacheManager::unwritableReason(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const FileError& failure) {
        if (const std::optional<QString> why = folderFailure(cacheDirectory_, failure.errorNumber())) {
            return QStringLiteral("%1 (%2)").arg(*why, failure.localizedDescription());
        }
    } catch (...) {
    }
    return std::nullopt;
}

QString CacheManager::libraryFileInstead(const PlaylistItem& item, const QString& why)
{
    const QString source = sourcePath(item);
    if (!QFileInfo(source).isFile()) {
        throw CacheError::assetNotFound(source);
    }
    AppLogger::warning(
        QStringLiteral("[CacheManager]: Playing %1 from its library file: %2").arg(item.title, why));
    return source;
}

QCoro::Task<> CacheManager::prepare(PlaylistItem item, QString destination)
{
    // No temporaries inside co_await expressions: GCC 12 destroys them twice.
    QFuture<std::exception_ptr> done =
        runInPool([this, item, destination, temporary = temporaryFileURL(destination)] {
            prepareFile(item, destination, temporary);
        });
    const std::exception_ptr error = co_await done;
    if (error) {
        std::rethrow_exception(error);
    }
}

QFuture<std::exception_ptr> CacheManager::runInPool(std::function<void()> work)
{
    return QtConcurrent::run(&pool_, [work = std::move(work)] {
        // No exception may cross to the awaiting thread uncaught.
        try {
            work();
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    });
}

void CacheManager::resolve(const PlaylistItem& item, const QString& destination,
                           const QString& temporary) const
{
    if (!QFileInfo::exists(destination)) {
        logInfo(QStringLiteral("Preparing %1 from Library assets").arg(item.title));
        prepareFile(item, destination, temporary);
        return;
    }
    if (isUsable(destination, sourcePath(item))) {
        logInfo(QStringLiteral("Using existing cached file for ") + item.title);
        return;
    }
    logInfo(QStringLiteral("Cached file for %1 is unusable, preparing it again").arg(item.title));
    // The copy in place goes only when its replacement is made and checked: a library file replaced by
    // one that does not unscramble or play leaves the copy that played.
    try {
        prepareFile(item, destination, temporary, true);
    } catch (const Error& error) {
        if (!isPlayable(destination)) {
            throw;
        }
        AppLogger::warning(
            QStringLiteral(
                "[CacheManager]: Keeping the cached copy of %1: its changed library file cannot be "
                "prepared: %2")
                .arg(item.title, error.localizedDescription()));
    }
}

void CacheManager::prepareFile(const PlaylistItem& item, const QString& destination, const QString& temporary,
                               bool replace) const
{
    const QString source = sourcePath(item);
    if (!QFileInfo(source).isFile()) {
        throw CacheError::assetNotFound(source);
    }
    if (VideoEncryption::isScrambled(item.appVersion)) {
        if (!item.checksum) {
            throw CacheError::preparationFailed(
                QStringLiteral("Vistrel %1 version %2 requires checksum for decryption")
                    .arg(item.vistrelId, item.appVersion));
        }
        logInfo(QStringLiteral("Decrypting %1 (version %2) to cache").arg(item.title, item.appVersion));
    } else {
        logInfo(QStringLiteral("Copying legacy %1 (version %2) to cache").arg(item.title, item.appVersion));
    }
    try {
        writeCopy_(item, source, temporary);
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    // A copy that would not play never takes the cache name, so it is not made again and again.
    try {
        MediaInfo::probe(temporary);
    } catch (const Error& error) {
        removeFile(temporary);
        throw CacheError::preparationFailed(QStringLiteral("Vistrel %1 is not a playable video: %2")
                                                .arg(item.vistrelId, error.localizedDescription()));
    }
    try {
        if (!moveIntoPlace(temporary, destination, replace)) {
            logInfo(QStringLiteral("Cache file already exists, skipping move"));
        }
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    removeFile(temporary);
}

void CacheManager::writeCopy(const PlaylistItem& item, const QString& source, const QString& temporary)
{
    if (VideoEncryption::isScrambled(item.appVersion)) {
        VideoEncryption::decryptFile(source, temporary, item.checksum.value_or(QString()));
        return;
    }
    std::error_code error;
    std::filesystem::copy_file(QFile::encodeName(source).toStdString(),
                               QFile::encodeName(temporary).toStdString(), error);
    if (error) {
        throw FileError(FileError::Operation::copy, source, error.value());
    }
}

void CacheManager::evictUnusedCopies(const PlayerConfiguration& configuration, const QSet<QString>& inUse)
{
    QSet<QString> kept;
    for (const QString& path : inUse) {
        kept.insert(QFileInfo(path).fileName());
    }
    const auto keep = [&kept](const PlayerQueue& queue) {
        for (const PlaylistItem& item : queue.items) {
            if (const std::optional<QString> name = cacheFileName(item)) {
                kept.insert(*name);
            }
        }
    };
    keep(configuration.mirrored);
    for (const PlayerQueue& queue : configuration.individual) {
        keep(queue);
    }
    for (auto it = inFlight_.cbegin(); it != inFlight_.cend(); ++it) {
        kept.insert(QFileInfo(it.key()).fileName());
        kept.insert(QFileInfo(it.value()->temporary).fileName());
    }
    for (const QString& folder : {cacheDirectory_, memoryDirectory_}) {
        if (folder.isEmpty()) {
            continue;
        }
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (kept.contains(name) ||
                (!copyName().match(name).hasMatch() && !temporaryName().match(name).hasMatch())) {
                continue;
            }
            if (QFile::remove(folder + QLatin1Char('/') + name)) {
                logInfo(QStringLiteral("Removed unused cached file ") + name);
            }
        }
    }
}

void CacheManager::removeFile(const QString& path)
{
    QFile::remove(path);
}

void CacheManager::logInfo(const QString& message)
{
    AppLogger::info(QStringLiteral("[CacheManager]: ") + message);
}
