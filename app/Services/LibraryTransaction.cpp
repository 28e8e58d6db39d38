#include "LibraryTransaction.h"

#include "AppLogger.h"
#include "FileError.h"
#include "SimpleError.h"
#include "URL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    lock_ = tryLock(lockPath(journalFolder_, identifier_));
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
    QJsonArray targets;
    for (const Target& target : targets_) {
        targets.append(QJsonObject{{QStringLiteral("path"), target.path},
                                   {QStringLiteral("staged"), target.staged},
                                   {QStringLiteral("aside"), target.aside},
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
        if (target.movedAside && ::unlink(native(target.aside).constData()) != 0) {
            removal.error = QString::fromLocal8Bit(std::strerror(errno));
        }
        removals.append(removal);
    }
    unlock();
    return removals;
}

void LibraryTransaction::restoreTarget(const QString& path, const QString& staged, const QString& aside,
                                       bool existed)
{
    if (exists(aside)) {
        ::rename(native(aside).constData(), native(path).constData());
    } else if (!existed && !staged.isEmpty()) {
        ::unlink(native(path).constData());
    }
    if (!staged.isEmpty()) {
        ::unlink(native(staged).constData());
    }
}

void LibraryTransaction::rollback()
{
    finished_ = true;
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (applied_) {
            restoreTarget(it->path, it->staged, it->aside, it->existed);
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue; // committed meanwhile
        }
        const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        AppLogger::info(QStringLiteral("Rolling back an unfinished library operation: ") + name);
        const QJsonArray targets = journal.value(QStringLiteral("targets")).toArray();
        for (auto it = targets.end(); it != targets.begin();) {
            const QJsonObject target = (--it)->toObject();
            restoreTarget(target.value(QStringLiteral("path")).toString(),
                          target.value(QStringLiteral("staged")).toString(),
                          target.value(QStringLiteral("aside")).toString(),
                          target.value(QStringLiteral("existed")).toBool());
        }
        const QJsonValue entity = journal.value(QStringLiteral("entity"));
        try {
            restoreEntity(journal.value(QStringLiteral("identifier")).toString(),
                          entity.isObject() ? std::optional(entity.toObject()) : std::nullopt);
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
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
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
                QFile::remove(dir.filePath(name));
            }
        }
    }
    // The locks of operations that are gone; taking one removes it.
    for (const QString& name : journals.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        lock(journals.filePath(name));
    }
}
