#include "Preferences.h"

#include "PropertyList.h"
#include "RegularFile.h"
#include "RegularFileError.h"
#include "SaveFileCommit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Revisions live in the file beside the values, under a name no key may take.
const QString revisionsKey = QStringLiteral("_revisions");

const QString busPath = QStringLiteral("/org/vistrel/Preferences");
const QString busInterface = QStringLiteral("org.vistrel.Preferences");
const QString busSignal = QStringLiteral("Changed");

std::mutex& handlerLock()
{
    static std::mutex lock;
    return lock;
}

Preferences::ProblemHandler& problemHandler()
{
    static Preferences::ProblemHandler handler;
    return handler;
}

QString fileSafe(const QString& name)
{
    QString result = name;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    result.replace(unsafe, QStringLiteral("_"));
    return result;
}

// Holds an exclusive flock on the domain's lock file; the plist itself is replaced by renames, so it
// cannot carry the lock.
class FileLock {
public:
    explicit FileLock(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            throw PreferencesError(PreferencesError::Kind::unwritable,
                                   QStringLiteral("Cannot open the lock file %1: %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                throw PreferencesError(PreferencesError::Kind::unwritable,
                                       QStringLiteral("Cannot lock %1").arg(path));
            }
        }
    }
    ~FileLock()
    {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

void Preferences::setProblemHandler(ProblemHandler handler)
{
    std::lock_guard guard(handlerLock());
    problemHandler() = std::move(handler);
}

bool Preferences::isValidDomain(const QString& domain)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,199}$"));
    return pattern.match(domain).hasMatch();
}

QString Preferences::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vistrel");
}

Preferences::Preferences(QString domain, QObject* parent) : QObject(parent), domain_(std::move(domain))
{
    if (!isValidDomain(domain_)) {
        throw PreferencesError(PreferencesError::Kind::invalidDomain,
                               QStringLiteral("\"%1\" is not a valid preferences domain").arg(domain_));
    }
    const QString base = folder();
    if (!QDir().mkpath(base)) {
        throw PreferencesError(PreferencesError::Kind::unwritable,
                               QStringLiteral("Cannot create %1").arg(base));
    }
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    filePath_ = base + QLatin1Char('/') + domain_ + QStringLiteral(".plist");
    lockPath_ = filePath_ + QStringLiteral(".lock");

    {
        QMutexLocker guard(&mutex_);
        refreshLocked();
        announced_ = contents_;
    }

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &Preferences::refresh);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Preferences::refresh);
    watch();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(QString(), busPath, busInterface, busSignal, this, SLOT(busChanged(QString)));
    }
}

Preferences::~Preferences() = default;

Preferences& Preferences::forDomain(const QString& domain)
{
    static std::mutex lock;
    // Never destroyed, like the stores it holds, so they stay reachable until the process ends.
    static auto* const domains = new QHash<QString, Preferences*>();
    std::lock_guard guard(lock);
    Preferences*& preferences = (*domains)[domain];
    if (!preferences) {
        preferences = new Preferences(domain);
        if (QCoreApplication::instance() &&
            QThread::currentThread() != QCoreApplication::instance()->thread()) {
            preferences->moveToThread(QCoreApplication::instance()->thread());
        }
    }
    return *preferences;
}

void Preferences::registerDefaults(const QVariantMap& defaults)
{
    QMutexLocker guard(&mutex_);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        registered_.insert(it.key(), it.value());
    }
}

QVariant Preferences::value(const QString& key) const
{
    return entryFor(key).value;
}

QVariantMap Preferences::storedValues() const
{
    QMutexLocker guard(&mutex_);
    refreshLocked();
    return contents_.values;
}

QString Preferences::unreadableReason() const
{
    QMutexLocker guard(&mutex_);
    refreshLocked();
    return contents_.unreadableReason;
}

qint64 Preferences::revision(const QString& key) const
{
    return entryFor(key).revision;
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    write(key, value, std::nullopt);
}

void Preferences::removeValue(const QString& key)
{
    write(key, QVariant(), std::nullopt);
}

Preferences::WriteResult Preferences::compareAndSwapValue(const QString& key, qint64 expectedRevision,
                                                          const QVariant& value)
{
    return write(key, value, expectedRevision);
}

Preferences::Entry Preferences::entryFor(const QString& key) const
{
    QMutexLocker guard(&mutex_);
    refreshLocked();
    Entry entry;
    entry.revision = contents_.revisions.value(key);
    const auto stored = contents_.values.constFind(key);
    if (stored != contents_.values.constEnd()) {
        entry.value = *stored;
        entry.stored = true;
    } else {
        entry.value = registered_.value(key);
    }
    return entry;
}

Preferences::WriteResult Preferences::write(const QString& key, const QVariant& value,
                                            std::optional<qint64> expectedRevision)
{
    if (key.isEmpty() || key == revisionsKey) {
        throw PreferencesError(PreferencesError::Kind::reservedKey,
                               QStringLiteral("\"%1\" cannot be used as a preferences key").arg(key));
    }
    QStringList keys;
    {
        FileLock lock(lockPath_);
        QMutexLocker guard(&mutex_);
        // Under the lock nobody else renames the file, so an unchanged file need not be parsed again.
        refreshLocked(true);
        Contents current = contents_;
        const qint64 revision = current.revisions.value(key);
        if (expectedRevision && *expectedRevision != revision) {
            return WriteResult::conflict;
        }
        if (!value.isValid() && !current.values.contains(key)) {
            return WriteResult::written;
        }
        if (value.isValid()) {
            current.values.insert(key, value);
        } else {
            current.values.remove(key);
        }
        current.revisions.insert(key, revision + 1);

        QVariantMap root = current.values;
        QVariantMap revisions;
        for (auto it = current.revisions.begin(); it != current.revisions.end(); ++it) {
            revisions.insert(it.key(), it.value());
        }
        root.insert(revisionsKey, revisions);
        refuseOversizedFile(key, root);
        try {
            PropertyList::writeFile(filePath_, root, PropertyList::Format::xml);
        } catch (const PropertyListError& error) {
            throw PreferencesError(PreferencesError::Kind::unwritable, error.localizedDescription());
        }
        contents_ = std::move(current);
        state_ = fileState();
        loaded_ = true;
        keys = takeChangesLocked();
    }
    announce(keys);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage message = QDBusMessage::createSignal(busPath, busInterface, busSignal);
        message << domain_;
        bus.send(message);
    }
    return WriteResult::written;
}

void Preferences::refuseOversizedFile(const QString& key, const QVariantMap& root) const
{
    qsizetype size = 0;
    try {
        size = PropertyList::toData(root, PropertyList::Format::xml).size();
    } catch (const PropertyListError& error) {
        throw PreferencesError(PreferencesError::Kind::unencodableValue, error.localizedDescription());
    }
    // A larger file would be set aside whole by the next read, with every other key in it.
    if (size > maximumFileSize) {
        throw PreferencesError(
            PreferencesError::Kind::unwritable,
            QStringLiteral("Cannot store %1 in %2: the file would take %3 bytes, more than "
                           "the %4 a preferences file may hold; nothing was written")
                .arg(key, domain_)
                .arg(size)
                .arg(maximumFileSize));
    }
}

Preferences::FileState Preferences::fileState() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(filePath_).constData(), &info) != 0) {
        return {};
    }
    return {true, info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

Preferences::Contents Preferences::readFile(bool fileLocked, FileState& state) const
{
    Contents contents;
    if (!QFile::exists(filePath_)) {
        return contents;
    }
    // Regular files of a bounded size only: a FIFO, a device or a huge file in the file's place is
    // refused at once, and set aside whole.
    QByteArray data;
    try {
        data = RegularFile(filePath_, maximumFileSize).readAll();
    } catch (const RegularFileError& error) {
        return setAside(error.localizedDescription(), fileLocked, state);
    }
    QVariant root;
    try {
        root = PropertyList::fromData(data, nullptr, maximumFileSize);
        // Any other root would read as empty and be replaced by the next write.
        if (root.typeId() != QMetaType::QVariantMap) {
            throw PropertyListError(QStringLiteral("The property list is not a dictionary"));
        }
    } catch (const PropertyListError& error) {
        const QString copy = filePath_ + QStringLiteral(".unreadable-%1").arg(state.modifiedNanoseconds);
        contents.unreadableReason =
            QStringLiteral("Preferences file %1 is unreadable (%2); kept a copy at %3")
                .arg(filePath_, error.localizedDescription(), copy);
        if (!QFile::exists(copy)) {
            // The bytes read, not the path again: what is there now may be something else.
            QSaveFile file(copy);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
                !commitSaveFile(file)) {
                contents.unreadableReason =
                    QStringLiteral(
                        "Preferences file %1 is unreadable (%2); a copy could not be kept at %3: %4")
                        .arg(filePath_, error.localizedDescription(), copy, file.errorString());
            }
            report(contents.unreadableReason);
        }
        return contents;
    }
    contents.values = root.toMap();
    const QVariantMap revisions = contents.values.take(revisionsKey).toMap();
    for (auto it = revisions.begin(); it != revisions.end(); ++it) {
        // Only integers: a real (NaN or out of range) has no integer value, and a damaged revision
        // reads as none, so the next compare-and-swap starts again from it.
        if (it.value().typeId() == QMetaType::LongLong) {
            contents.revisions.insert(it.key(), it.value().toLongLong());
        }
    }
    return contents;
}

Preferences::Contents Preferences::setAside(const QString& problem, bool fileLocked, FileState& state) const
{
    Contents contents;
    const QString aside = filePath_ + QStringLiteral(".unreadable-%1").arg(state.modifiedNanoseconds);
    QString outcome;
    try {
        // Renamed under the lock, and only while the file read is still in place: a file a writer
        // renamed into place meanwhile is read instead.
        std::optional<FileLock> lock;
        if (!fileLocked) {
            lock.emplace(lockPath_);
        }
        const FileState now = fileState();
        if (now.device != state.device || now.inode != state.inode) {
            state = now;
            return readFile(true, state);
        }
        if (::renameat2(AT_FDCWD, QFile::encodeName(filePath_).constData(), AT_FDCWD,
                        QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0) {
            outcome = QStringLiteral("set it aside at %1").arg(aside);
            state = FileState{};
        } else {
            outcome = QStringLiteral("could not set it aside at %1: %2")
                          .arg(aside, QString::fromLocal8Bit(std::strerror(errno)));
        }
    } catch (const PreferencesError& error) {
        outcome = QStringLiteral("could not set it aside: %1").arg(error.localizedDescription());
    }
    contents.unreadableReason =
        QStringLiteral("Preferences file %1 is unreadable (%2); %3").arg(filePath_, problem, outcome);
    report(contents.unreadableReason);
    return contents;
}

void Preferences::refreshLocked(bool fileLocked) const
{
    FileState now = fileState();
    if (loaded_ && now == state_) {
        return;
    }
    contents_ = readFile(fileLocked, now);
    state_ = now;
    loaded_ = true;
}

QStringList Preferences::takeChangesLocked()
{
    QStringList keys;
    QSet<QString> names;
    for (auto it = contents_.values.begin(); it != contents_.values.end(); ++it) {
        names.insert(it.key());
    }
    for (auto it = announced_.values.begin(); it != announced_.values.end(); ++it) {
        names.insert(it.key());
    }
    for (auto it = contents_.revisions.begin(); it != contents_.revisions.end(); ++it) {
        names.insert(it.key());
    }
    for (const QString& name : names) {
        if (contents_.revisions.value(name) != announced_.revisions.value(name) ||
            contents_.values.value(name) != announced_.values.value(name)) {
            keys << name;
        }
    }
    keys.sort();
    announced_ = contents_;
    return keys;
}

void Preferences::refresh()
{
    QStringList keys;
    {
        QMutexLocker guard(&mutex_);
        refreshLocked();
        keys = takeChangesLocked();
    }
    watch();
    announce(keys);
}

void Preferences::busChanged(const QString& domain)
{
    if (domain == domain_) {
        refresh();
    }
}

void Preferences::watch()
{
    // A rename replaces the watched file, so its watch is armed again after every change.
    const QString base = folder();
    if (!watcher_->directories().contains(base)) {
        watcher_->addPath(base);
    }
    if (QFile::exists(filePath_) && !watcher_->files().contains(filePath_)) {
        watcher_->addPath(filePath_);
    }
}

void Preferences::announce(const QStringList& keys)
{
    for (const QString& key : keys) {
        emit changed(key);
    }
}

void Preferences::keepUndecodable(const QString& key, const Entry& entry, const QStringList& problems) const
{
    {
        QMutexLocker guard(&mutex_);
        const auto reported = reportedRevisions_.constFind(key);
        if (reported != reportedRevisions_.constEnd() && *reported == entry.revision) {
            return;
        }
        reportedRevisions_.insert(key, entry.revision);
    }
    const QString copy = QStringLiteral("%1/%2.%3.r%4.undecoded.plist")
                             .arg(QFileInfo(filePath_).path(), domain_, fileSafe(key))
                             .arg(entry.revision);
    if (!QFile::exists(copy)) {
        try {
            PropertyList::writeFile(copy, QVariantMap{{key, entry.value}}, PropertyList::Format::xml);
        } catch (const PropertyListError& error) {
            report(QStringLiteral("Cannot keep a copy of \"%1\" in %2: %3")
                       .arg(key, domain_, error.localizedDescription()));
        }
    }
    report(QStringLiteral("Stored value of \"%1\" in %2 does not decode: %3; kept a copy at %4")
               .arg(key, domain_, problems.join(QStringLiteral("; ")), copy));
}

void Preferences::report(const QString& message) const
{
    ProblemHandler handler;
    {
        std::lock_guard guard(handlerLock());
        handler = problemHandler();
    }
    if (handler) {
        handler(message);
    } else {
        qWarning("%s", qUtf8Printable(message));
    }
}
