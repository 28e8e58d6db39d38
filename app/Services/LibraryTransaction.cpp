#include "LibraryTransaction.h"

#include "AppLogger.h"
#include "FileError.h"
#include "IdentifierError.h"
#include "IdentifierValidator.h"
#include "RegularFile.h"
#include "RegularFileError.h"
#include "SimpleError.h"
#include "URL.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool exists(const QString& path)
{
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void renameOrThrow(const QString& from, const QString& to)
{
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        throw FileError(FileError::Operation::move, from, errno);
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so a failing close is seen.
    int release()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

const QRegularExpression leftoverName(QStringLiteral("^\\..+\\.(import|save|delete)-[^/]+\\.(new|old)$"));
const QRegularExpression operationName(QStringLiteral("^(import|save|delete)-(.+)$"));

// The largest journal read: one names a few files and the attributes of one entity.
constexpr qint64 maximumJournalSize = 4 * 1024 * 1024;

// A folder open for the *at calls, or -1.
int openFolder(const QString& path)
{
    return ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool existsAt(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes the file `name` in `folder`, or the folder of that name with all it holds, never following a
// link (a link is removed itself). 0, or the system's reason for the first failure.
int removeEntry(int folder, const char* name)
{
    if (::unlinkat(folder, name, 0) == 0) {
        return 0;
    }
    if (errno != EISDIR && errno != EPERM) {
        return errno;
    }
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int failure = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const int error = removeEntry(::dirfd(entries), entry->d_name);
        failure = failure ? failure : error;
    }
    ::closedir(entries);
    if (::unlinkat(folder, name, AT_REMOVEDIR) != 0 && !failure) {
        failure = errno;
    }
    return failure;
}

// Puts one target back: the former file from aside, else no file where there was none; the staged file
// goes. Only names inside `folder` are used, so nothing is reached through a link.
void restoreTarget(int folder, const QByteArray& name, const QByteArray& staged, const QByteArray& aside,
                   bool existed)
{
    if (existsAt(folder, aside)) {
        ::renameat(folder, aside.constData(), folder, name.constData());
    } else if (!existed && !staged.isEmpty()) {
        ::unlinkat(folder, name.constData(), 0);
    }
    if (!staged.isEmpty()) {
        ::unlinkat(folder, staged.constData(), 0);
    }
}

// The library folder that holds a journal folder.
QString libraryRoot(const QString& journalFolder)
{
    return QFileInfo(journalFolder).absolutePath();
}

// A journal as the recovery acts on it, every name checked before anything is moved: each target is a
// name in one of the library's folders, and each folder is held open as reached from the library root
// without following a link.
struct CheckedJournal {
    struct Target {
        int folder;
        QByteArray name;
        QByteArray staged; // empty for a removal
        QByteArray aside;
        bool existed;
    };
    std::optional<QJsonObject> entity;
    std::map<QString, std::unique_ptr<FileDescriptor>> folders; // by path below the root
    std::vector<Target> targets;
};

// The components below the library root of a path in a journal. Journals name paths relative to the
// root; older ones named them absolute, which are taken when they lie lexically inside the root.
QStringList componentsInside(const QString& root, const QString& path)
{
    QString relative = path;
    if (QDir::isAbsolutePath(path)) {
        const QString prefix = QDir::cleanPath(root) + QLatin1Char('/');
        const QString cleaned = QDir::cleanPath(path);
        if (!cleaned.startsWith(prefix)) {
            throw SimpleError(QStringLiteral("it names %1, outside the library").arg(path));
        }
        relative = cleaned.mid(prefix.size());
    }
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QChar(0))) {
            throw SimpleError(QStringLiteral("it names %1, outside the library").arg(path));
        }
    }
    return parts;
}

// Opens a folder below the root one component at a time, refusing a link at any step.
int openInside(int root, const QStringList& parts)
{
    int current = ::dup(root);
    for (const QString& part : parts) {
        if (current < 0) {
            break;
        }
        const int next =
            ::openat(current, native(part).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    return current;
}

// Reads the journal `name` of `operation` and checks every name in it; nothing when it has gone
// (committed meanwhile). Throws SimpleError saying why it cannot be trusted.
std::optional<CheckedJournal> readJournal(const QString& journalFolder, const QString& name,
                                          const QString& operation, const QStringList& libraryFolders)
{
    QByteArray bytes;
    try {
        bytes = RegularFile(journalFolder, name, maximumJournalSize).readAll();
    } catch (const RegularFileError& error) {
        if (error.kind() == RegularFileError::Kind::unreadable && error.errorNumber() == ENOENT) {
            return std::nullopt;
        }
        throw SimpleError(error.localizedDescription());
    }
    const QRegularExpressionMatch operationParts = operationName.match(operation);
    const QString identifier = operationParts.captured(2);
    try {
        validateIdentifier(identifier);
    } catch (const IdentifierError& error) {
        throw SimpleError(QStringLiteral("its operation names no vistrel: ") + error.localizedDescription());
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    const QJsonObject journal = document.object();
    if (!document.isObject()) {
        throw SimpleError(QStringLiteral("it is not a JSON object: ") + parse.errorString());
    }
    if (journal.value(QStringLiteral("identifier")).toString() != identifier) {
        throw SimpleError(QStringLiteral("it names another vistrel than its operation"));
    }
    const QJsonValue entity = journal.value(QStringLiteral("entity"));
    if (!entity.isObject() && !entity.isNull()) {
        throw SimpleError(QStringLiteral("its entity is not an object"));
    }
    const QString root = libraryRoot(journalFolder);
    QSet<QString> folderNames;
    for (const QString& folder : libraryFolders) {
        folderNames.insert(QDir(root).relativeFilePath(QFileInfo(folder).absoluteFilePath()));
    }
    const FileDescriptor rootFolder(openFolder(root));
    if (rootFolder.get() < 0) {
        throw FileError(FileError::Operation::list, root, errno);
    }
    CheckedJournal checked;
    checked.entity = entity.isObject() ? std::optional(entity.toObject()) : std::nullopt;
    for (const QJsonValue& value : journal.value(QStringLiteral("targets")).toArray()) {
        const QJsonObject target = value.toObject();
        const QStringList parts = componentsInside(root, target.value(QStringLiteral("path")).toString());
        const QString folder = parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
        if (!folderNames.contains(folder)) {
            throw SimpleError(QStringLiteral("it names %1, which is in none of the library's folders")
                                  .arg(parts.join(QLatin1Char('/'))));
        }
        // The staged and aside names are the target's own, in its folder.
        const QString prefix = folder + QStringLiteral("/.") + parts.last() + QLatin1Char('.') + operation;
        const QString staged = target.value(QStringLiteral("staged")).toString();
        const QString aside = target.value(QStringLiteral("aside")).toString();
        const auto sameAs = [&](const QString& path, const QString& expected) {
            return componentsInside(root, path).join(QLatin1Char('/')) == expected;
        };
        if ((!staged.isEmpty() && !sameAs(staged, prefix + QStringLiteral(".new"))) ||
            !sameAs(aside, prefix + QStringLiteral(".old"))) {
            throw SimpleError(QStringLiteral("its staged or aside name for %1 is not that file's own")
                                  .arg(parts.join(QLatin1Char('/'))));
        }
        std::unique_ptr<FileDescriptor>& held = checked.folders[folder];
        if (!held) {
            held = std::make_unique<FileDescriptor>(
                openInside(rootFolder.get(), parts.mid(0, parts.size() - 1)));
            if (held->get() < 0) {
                throw SimpleError(QStringLiteral("its folder %1 is a link or cannot be opened (%2)")
                                      .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
            }
        }
        const CheckedJournal::Target entry{
            held->get(), native(parts.last()),
            staged.isEmpty() ? QByteArray() : native(QFileInfo(prefix).fileName() + QStringLiteral(".new")),
            native(QFileInfo(prefix).fileName() + QStringLiteral(".old")),
            target.value(QStringLiteral("existed")).toBool()};
        for (const QByteArray& file : {entry.name, entry.staged, entry.aside}) {
            struct stat info {};
            if (!file.isEmpty() &&
                ::fstatat(entry.folder, file.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode)) {
                throw SimpleError(QStringLiteral("%1/%2 is a link").arg(folder, QFile::decodeName(file)));
            }
        }
        checked.targets.push_back(entry);
    }
    return checked;
}

// Renames an untrusted journal aside, so that it is kept to look at and never acted on.
void setAside(const QDir& journals, const QString& name, const QString& why)
{
    const QString aside =
        name + QStringLiteral(".rejected-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    if (::rename(native(journals.filePath(name)).constData(), native(journals.filePath(aside)).constData()) !=
        0) {
        AppLogger::error(QStringLiteral("Leaving an untrusted library journal %1 in place (%2): it could not "
                                        "be set aside: %3")
                             .arg(name, why, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    AppLogger::error(QStringLiteral("Set aside the library journal %1 as %2 without acting on it: %3")
                         .arg(name, aside, why));
}

QString lockPath(const QString& journalFolder, const QString& identifier)
{
    return QDir(journalFolder).filePath(identifier + QStringLiteral(".lock"));
}

// "import-<id>" and the like name the operation on <id>.
QString identifierOfOperation(const QString& operation)
{
    return operation.section(QLatin1Char('-'), 1);
}

// The exclusive lock of one identifier's operations, or -1 while another open file holds it. Its holder
// removes the file before letting go, so a lock won on a file already removed is taken again on the new one.
int tryLock(const QString& path)
{
    for (;;) {
        const int fd = ::open(native(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw FileError(FileError::Operation::lock, path, errno);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                return -1;
            }
            if (error == EINTR) {
                continue;
            }
            throw FileError(FileError::Operation::lock, path, error);
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(native(path).constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
}

// A command opening the library takes each lock for a moment, to see whether its operation is gone: an
// operation that meets a lock held is refused only once it has stayed held this long.
constexpr int lockWaitMilliseconds = 1000;

void releaseLock(const QString& path, int fd)
{
    ::unlink(native(path).constData());
    ::close(fd);
}

// A lock the recovery holds while it works on what the operations of one identifier left.
class RecoveryLock {
public:
    explicit RecoveryLock(QString path) : path_(std::move(path)), fd_(tryLock(path_)) {}
    ~RecoveryLock()
    {
        if (fd_ >= 0) {
            releaseLock(path_, fd_);
        }
    }
    RecoveryLock(const RecoveryLock&) = delete;
    RecoveryLock& operator=(const RecoveryLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_;
};

// Every identifier a leftover ".<name>.<operation>.<new|old>" can belong to: the name may hold dots.
QStringList leftoverIdentifiers(const QString& name)
{
    const QString stem = name.chopped(4);
    QStringList identifiers;
    for (const QLatin1String kind :
         {QLatin1String(".import-"), QLatin1String(".save-"), QLatin1String(".delete-")}) {
        for (qsizetype at = stem.indexOf(kind, 1); at >= 0; at = stem.indexOf(kind, at + 1)) {
            const QString identifier = stem.mid(at + kind.size());
            if (!identifier.isEmpty()) {
                identifiers.append(identifier);
            }
        }
    }
    return identifiers;
}

} // namespace

LibraryTransaction::LibraryTransaction(QString journalFolder, QString operation, QString identifier)
    : journalFolder_(std::move(journalFolder)), operation_(std::move(operation)),
      identifier_(std::move(identifier))
{
    URL::createDirectoryIfNeeded(journalFolder_);
    const QString lock = lockPath(journalFolder_, identifier_);
    const QDeadlineTimer deadline(lockWaitMilliseconds);
    while ((lock_ = tryLock(lock)) < 0 && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    if (lock_ < 0) {
        throw SimpleError(operationInProgress(identifier_));
    }
}

LibraryTransaction::~LibraryTransaction()
{
    if (!finished_) {
        rollback();
    }
    unlock();
}

QString LibraryTransaction::operationInProgress(const QString& identifier)
{
    return QStringLiteral("Another operation on Vistrel %1 is in progress").arg(identifier);
}

void LibraryTransaction::unlock()
{
    if (lock_ >= 0) {
        releaseLock(lockPath(journalFolder_, identifier_), lock_);
        lock_ = -1;
    }
}

QString LibraryTransaction::journalPath() const
{
    return QDir(journalFolder_).filePath(operation_ + QStringLiteral(".json"));
}

QString LibraryTransaction::sidePath(const QString& target, const QString& kind) const
{
    const QFileInfo info(target);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + operation_ +
                               QLatin1Char('.') + kind);
}

void LibraryTransaction::copyFile(const QString& source, const QString& destination)
{
    // Non-blocking, so that a FIFO given as the source cannot hang the open.
    FileDescriptor in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0) {
        throw FileError(FileError::Operation::read, source, errno);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        throw FileError(FileError::Operation::read, source, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError(FileError::Operation::read, source, QStringLiteral("Not a regular file"));
    }
    FileDescriptor out(
        ::open(native(destination).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
    bool fallback = false;
    for (;;) {
        if (!fallback) {
            const ssize_t copied = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
            if (copied > 0) {
                continue;
            }
            if (copied == 0) {
                break;
            }
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                errno == EPERM) {
                fallback = true;
                continue;
            }
            throw FileError(FileError::Operation::copy, source, errno);
        }
        static thread_local QByteArray buffer(1 << 20, Qt::Uninitialized);
        const ssize_t read = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (read == 0) {
            break;
        }
        if (read < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw FileError(FileError::Operation::read, source, errno);
        }
        for (ssize_t written = 0; written < read;) {
            const ssize_t step = ::write(out.get(), buffer.constData() + written, size_t(read - written));
            if (step < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileError(FileError::Operation::write, destination, errno);
            }
            written += step;
        }
    }
    if (::fsync(out.get()) != 0 || out.release() != 0) {
        throw FileError(FileError::Operation::write, destination, errno);
    }
}

void LibraryTransaction::stageCopy(const QString& source, const QString& target)
{
    Target entry{target, sidePath(target, QStringLiteral("new")), sidePath(target, QStringLiteral("old"))};
    targets_.append(entry);
    copyFile(source, entry.staged);
}

void LibraryTransaction::stageData(const QByteArray& data, const QString& target)
{
    Target entry{target, sidePath(target, QStringLiteral("new")), sidePath(target, QStringLiteral("old"))};
    targets_.append(entry);
    QFile file(entry.staged);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush() || ::fsync(file.handle()) != 0) {
        throw FileError(FileError::Operation::write, entry.staged, file.errorString());
    }
}

void LibraryTransaction::stageRemoval(const QString& target)
{
    targets_.append(Target{target, QString(), sidePath(target, QStringLiteral("old"))});
}

void LibraryTransaction::writeJournal(const std::optional<QJsonObject>& formerEntity)
{
    // Paths relative to the library folder: a journal names nothing outside it.
    const QDir root(libraryRoot(journalFolder_));
    const auto relative = [&root](const QString& path) {
        return path.isEmpty() ? path : root.relativeFilePath(QFileInfo(path).absoluteFilePath());
    };
    QJsonArray targets;
    for (const Target& target : targets_) {
        targets.append(QJsonObject{{QStringLiteral("path"), relative(target.path)},
                                   {QStringLiteral("staged"), relative(target.staged)},
                                   {QStringLiteral("aside"), relative(target.aside)},
                                   {QStringLiteral("existed"), target.existed}});
    }
    const QJsonObject journal{
        {QStringLiteral("identifier"), identifier_},
        {QStringLiteral("entity"), formerEntity ? QJsonValue(*formerEntity) : QJsonValue()},
        {QStringLiteral("targets"), targets}};
    URL::createDirectoryIfNeeded(journalFolder_);
    const QString working = journalPath() + QStringLiteral(".tmp");
    QFile file(working);
    const QByteArray bytes = QJsonDocument(journal).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush() || ::fsync(file.handle()) != 0) {
        throw FileError(FileError::Operation::write, working, file.errorString());
    }
    file.close();
    renameOrThrow(working, journalPath());
    syncFolder(journalFolder_);
}

void LibraryTransaction::apply(const std::optional<QJsonObject>& formerEntity)
{
    for (Target& target : targets_) {
        target.existed = exists(target.path);
    }
    writeJournal(formerEntity);
    applied_ = true;
    try {
        for (Target& target : targets_) {
            if (target.existed) {
                renameOrThrow(target.path, target.aside);
                target.movedAside = true;
            }
            if (!target.staged.isEmpty()) {
                renameOrThrow(target.staged, target.path);
                target.placed = true;
            }
        }
        for (const Target& target : targets_) {
            syncFolder(QFileInfo(target.path).absolutePath());
        }
    } catch (...) {
        rollback();
        throw;
    }
}

QList<LibraryTransaction::Removal> LibraryTransaction::commit()
{
    if (applied_ && ::unlink(native(journalPath()).constData()) != 0) {
        // Not committed: a journal left behind would roll it back at the next open.
        const FileError failure(FileError::Operation::remove, journalPath(), errno);
        rollback();
        throw failure;
    }
    finished_ = true;
    syncFolder(journalFolder_);
    QList<Removal> removals;
    for (const Target& target : targets_) {
        Removal removal{target.path, target.existed, std::nullopt};
        if (target.movedAside) {
            // A folder that stood where the file belongs goes with all it holds.
            const FileDescriptor folder(openFolder(QFileInfo(target.aside).absolutePath()));
            const int error =
                folder.get() < 0
                    ? errno
                    : removeEntry(folder.get(), native(QFileInfo(target.aside).fileName()).constData());
            if (error) {
                removal.error = QString::fromLocal8Bit(std::strerror(error));
            }
        }
        removals.append(removal);
    }
    unlock();
    return removals;
}

void LibraryTransaction::rollback()
{
    finished_ = true;
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (applied_) {
            const FileDescriptor folder(openFolder(QFileInfo(it->path).absolutePath()));
            const auto name = [](const QString& path) {
                return path.isEmpty() ? QByteArray() : native(QFileInfo(path).fileName());
            };
            restoreTarget(folder.get(), name(it->path), name(it->staged), name(it->aside), it->existed);
        } else if (!it->staged.isEmpty()) {
            ::unlink(native(it->staged).constData());
        }
    }
    if (applied_) {
        QFile::remove(journalPath());
        syncFolder(journalFolder_);
    }
    unlock();
}

void LibraryTransaction::recover(
    const QString& journalFolder, const QStringList& libraryFolders,
    const std::function<void(const QString&, const std::optional<QJsonObject>&)>& restoreEntity)
{
    const QDir journals(journalFolder);
    bool unfinished = false;
    // Null when the lock cannot be taken at all (logged; nothing of the operation may be touched).
    const auto lock = [&](const QString& path) -> std::unique_ptr<RecoveryLock> {
        try {
            return std::make_unique<RecoveryLock>(path);
        } catch (const Error& error) {
            AppLogger::error(error);
            unfinished = true;
            return nullptr;
        }
    };
    const auto lockOperation = [&](const QString& operation) {
        return lock(lockPath(journalFolder, identifierOfOperation(operation)));
    };
    for (const QString& name : journals.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
        const std::unique_ptr<RecoveryLock> held = lockOperation(name.chopped(5));
        if (!held) {
            continue;
        }
        if (!held->held()) {
            AppLogger::info(QStringLiteral("Leaving a library operation in progress: ") + name);
            continue;
        }
        const QString path = journals.filePath(name);
        std::optional<CheckedJournal> journal;
        try {
            journal = readJournal(journalFolder, name, name.chopped(5), libraryFolders);
        } catch (const SimpleError& error) {
            setAside(journals, name, error.localizedDescription());
            continue;
        } catch (const Error& error) {
            AppLogger::error(error);
            unfinished = true;
            continue;
        }
        if (!journal) {
            continue; // committed meanwhile
        }
        AppLogger::info(QStringLiteral("Rolling back an unfinished library operation: ") + name);
        for (auto it = journal->targets.rbegin(); it != journal->targets.rend(); ++it) {
            restoreTarget(it->folder, it->name, it->staged, it->aside, it->existed);
        }
        try {
            restoreEntity(identifierOfOperation(name.chopped(5)), journal->entity);
        } catch (const std::exception& error) {
            // The journal stays, so the next open tries again.
            AppLogger::error(error);
            unfinished = true;
            continue;
        }
        QFile::remove(path);
    }
    for (const QString& name :
         journals.entryList({QStringLiteral("*.json.tmp")}, QDir::Files | QDir::Hidden)) {
        const std::unique_ptr<RecoveryLock> held = lockOperation(name.chopped(9));
        if (held && held->held()) {
            QFile::remove(journals.filePath(name));
        }
    }
    if (unfinished) {
        return; // its staged and aside files are still needed
    }
    for (const QString& folder : libraryFolders) {
        // Held open without following a link, so that nothing outside the library is removed through it.
        const FileDescriptor held(
            ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (held.get() < 0) {
            continue;
        }
        // Folders too: a folder that stood where a file belonged goes aside like a file.
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!leftoverName.match(name).hasMatch()) {
                continue;
            }
            std::vector<std::unique_ptr<RecoveryLock>> locks;
            bool owned = true;
            for (const QString& identifier : leftoverIdentifiers(name)) {
                locks.push_back(lock(lockPath(journalFolder, identifier)));
                owned = owned && locks.back() && locks.back()->held();
            }
            if (owned) {
                removeEntry(held.get(), native(name).constData());
            }
        }
    }
    // The locks of operations that are gone; taking one removes it.
    for (const QString& name : journals.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        lock(journals.filePath(name));
    }
}
