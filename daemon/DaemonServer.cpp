#include "DaemonServer.h"

#include "AppLogger.h"
#include "DaemonEndpoint.h"
#include "DaemonServerError.h"
#include "LaunchDaemonDescription.h"
#include "Routes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <source_location>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <variant>

namespace {

QString sourceFile()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

// The legacy store, in processing order. Modes are whole permission sets.
struct PermissionEntry {
    const char* path;
    mode_t mode;
    bool directory;
};

constexpr PermissionEntry permissionTable[] = {
    {"/Library/Application Support/com.apple.idleassetsd", 02775, true},
    {"/Library/Application Support/com.apple.idleassetsd/Customer", 02775, true},
    {"/Library/Application Support/com.apple.idleassetsd/snapshots", 02775, true},
    {"/Library/Application Support/com.apple.idleassetsd/Customer/4KSDR240FPS", 02775, true},
    {"/Library/Application Support/com.apple.idleassetsd/Customer/entries.json", 0664, false},
};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

struct Missing {};
struct Failure {
    QString message;
};
using Opened = std::variant<Descriptor, Missing, Failure>;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why `name` in `folder` could not be opened as the kind wanted: a link or another kind is named as
// such; anything else by the system's error.
Opened refusal(int folder, const QByteArray& name, bool directory, int error)
{
    if (error == ENOENT) {
        return Missing{};
    }
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return Failure{QStringLiteral("it is a symbolic link, left unchanged")};
        }
        if (directory != S_ISDIR(info.st_mode) || (!directory && !S_ISREG(info.st_mode))) {
            return Failure{directory ? QStringLiteral("it is not a folder, left unchanged")
                                     : QStringLiteral("it is not a regular file, left unchanged")};
        }
    }
    return Failure{systemError(error)};
}

// Opens the entry's item by walking from the store root one component at a time, never following a
// link, so nothing planted in the store can lead the daemon elsewhere.
Opened openEntry(int root, const PermissionEntry& entry)
{
    const QList<QByteArray> components = QByteArray(entry.path).split('/');
    Descriptor folder(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QByteArray& name = components[i];
        if (name.isEmpty()) {
            continue;
        }
        const bool last = i == components.size() - 1;
        const bool directory = !last || entry.directory;
        const int flags =
            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (directory ? O_DIRECTORY : O_NONBLOCK | O_NOCTTY);
        Descriptor next(::openat(folder.get(), name.constData(), flags));
        if (!next.valid()) {
            return refusal(folder.get(), name, directory, errno);
        }
        folder = std::move(next);
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        return Failure{systemError(errno)};
    }
    if (!entry.directory && (!S_ISREG(info.st_mode) || info.st_nlink != 1)) {
        // A second name of the file could be anything the system holds, hard-linked into the store.
        return Failure{S_ISREG(info.st_mode) ? QStringLiteral("it has other hard links, left unchanged")
                                             : QStringLiteral("it is not a regular file, left unchanged")};
    }
    return folder;
}

std::optional<gid_t> groupId(const QString& name)
{
    const QByteArray group = name.toLocal8Bit();
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrnam_r(group.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return found->gr_gid;
}

// Control and formatting characters are written as \u{XXXX} and backslashes doubled, so a peer's text
// cannot forge log lines; long texts are cut.
QString loggable(const QString& text)
{
    constexpr qsizetype limit = 200;
    QString escaped;
    for (const QChar c : text.left(limit)) {
        if (c == QLatin1Char('\\')) {
            escaped += QStringLiteral("\\\\");
        } else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                   c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) {
            escaped += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    if (text.size() > limit) {
        escaped += QStringLiteral("\u2026 (%1 characters)").arg(text.size());
    }
    return escaped;
}

QString readLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// The real user of a process, from "Uid:" in its status.
std::optional<uid_t> realUser(const QString& pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const uid_t uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
            return ok ? std::optional<uid_t>(uid) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool isService(const QString& pid, const QString& name)
{
    return readLine(QStringLiteral("/proc/%1/comm").arg(pid)) == name && realUser(pid) == ::geteuid();
}

} // namespace

DaemonServer::DaemonServer() : DaemonServer(Options()) {}

DaemonServer::DaemonServer(Options options)
    : requestLines_(options.requestLogIntervalMilliseconds, loggedRequestsPerInterval,
                    [](const IpcLineThrottle::Summary& summary) {
                        AppLogger::info(
                            QStringLiteral("Served %1 more \"%2\" requests without lines in the last minute")
                                .arg(summary.count)
                                .arg(summary.key));
                    })
{
    AppLogger::setEmoji(QStringLiteral("\U0001F3AC"), sourceFile());
    setOptions(std::move(options));
}

void DaemonServer::setOptions(Options options)
{
    options_ = std::move(options);
    requestLines_.reset(options_.requestLogIntervalMilliseconds, loggedRequestsPerInterval);
}

std::optional<QString> DaemonServer::beginRequest(const QString& route)
{
    const std::optional<int> earlier = requestLines_.admit(route);
    quiet_ = !earlier;
    if (!earlier) {
        return std::nullopt;
    }
    return *earlier == 0
               ? QString()
               : QStringLiteral(" (and %1 more requests without lines since the last one)").arg(*earlier);
}

void DaemonServer::info(const QString& message, AppLogger::Location location) const
{
    if (!quiet_) {
        AppLogger::info(message, location);
    }
}

DaemonServer& DaemonServer::shared()
{
    static DaemonServer instance;
    return instance;
}

void DaemonServer::start()
{
    AppLogger::info(QStringLiteral("Starting VistrelDaemon service"));
    const auto daemon = LaunchDaemonDescription::forExecutable(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString service = daemon.machServiceName();
    const QString socketPath = options_.socketPath.value_or(DaemonEndpoint::socketPath(service));
    if (socketPath.isEmpty()) {
        throw DaemonServerError(
            QStringLiteral("The Mach service name \"%1\" cannot name a socket").arg(service));
    }
    auto server =
        std::make_unique<IpcServer>(socketPath, DaemonEndpoint::clientExecutables(daemon.bundlePath()));
    server->setErrorHandler([](const IpcError& error) {
        AppLogger::error(QStringLiteral("XPC Server error: ") + error.description());
    });
    server_ = std::move(server);
    registerRoutes(*server_);
    server_->listen();
    QCoreApplication::exec();
    throw DaemonServerError(QStringLiteral("The server stopped serving"));
}

void DaemonServer::registerRoutes(IpcServer& server)
{
    server.handle<QString, QString>(Routes::ping(), [this](const QString& message) {
        const auto done = qScopeGuard([this] { quiet_ = false; });
        const std::optional<QString> heldBack = beginRequest(Routes::ping().name);
        info(QStringLiteral("Daemon received ping: ") + loggable(message) + heldBack.value_or(QString()));
        return QStringLiteral("VistrelDaemon received: ") + message;
    });
    server.handle<IpcNone, bool>(Routes::fixLegacyFilePermissions(), [this](const IpcNone&) {
        const auto done = qScopeGuard([this] { quiet_ = false; });
        const std::optional<QString> heldBack = beginRequest(Routes::fixLegacyFilePermissions().name);
        info(QStringLiteral("Fixing legacy file permissions") + heldBack.value_or(QString()));
        const bool fixed = fixLegacyFilePermissions();
        info(QStringLiteral("Legacy file permissions fix result: ") +
             (fixed ? QStringLiteral("true") : QStringLiteral("false")));
        return fixed;
    });
    server.handle<IpcNone, bool>(Routes::killIdleassetsd(), [this](const IpcNone&) {
        const auto done = qScopeGuard([this] { quiet_ = false; });
        const std::optional<QString> heldBack = beginRequest(Routes::killIdleassetsd().name);
        info(QStringLiteral("Killing idleassetsd process") + heldBack.value_or(QString()));
        try {
            const bool killed = killIdleassetsd();
            info(QStringLiteral("Kill idleassetsd result: ") +
                 (killed ? QStringLiteral("true") : QStringLiteral("false")));
            return killed;
        } catch (const Error& error) {
            AppLogger::error(QStringLiteral("Failed to kill idleassetsd: ") + error.localizedDescription());
            return false;
        }
    });
}

bool DaemonServer::fixLegacyFilePermissions()
{
    const auto fail = [](const QString& path, const QString& description,
                         AppLogger::Location location = AppLogger::Location::current()) {
        AppLogger::error(QStringLiteral("Failed to set permissions for ") + path + QStringLiteral(": ") +
                             description,
                         location);
        return false;
    };
    const QString storeRoot = QDir::cleanPath(options_.storeRoot);
    Descriptor root(::open(QFile::encodeName(storeRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool noStore = !root.valid() && errno == ENOENT;
    if (!root.valid() && !noStore) {
        return fail(storeRoot, systemError(errno));
    }
    std::optional<gid_t> group;
    for (const PermissionEntry& entry : permissionTable) {
        if (noStore) {
            break;
        }
        const QString path = storeRoot + QString::fromUtf8(entry.path);
        Opened opened = openEntry(root.get(), entry);
        if (std::holds_alternative<Missing>(opened)) {
            continue;
        }
        if (const auto* failure = std::get_if<Failure>(&opened)) {
            return fail(path, failure->message);
        }
        if (!group) {
            group = groupId(options_.group);
            if (!group) {
                return fail(path, QStringLiteral("the group \"%1\" does not exist").arg(options_.group));
            }
        }
        const int fd = std::get<Descriptor>(opened).get();
        if (::fchown(fd, 0, *group) != 0 || ::fchmod(fd, entry.mode) != 0) {
            return fail(path, systemError(errno));
        }
        info(QStringLiteral("Fixed permissions for %1: %2 (%3)")
                 .arg(entry.directory ? QStringLiteral("directory") : QStringLiteral("file"), path,
                      QString::number(entry.mode, 8)));
    }
    info(QStringLiteral("Successfully fixed all legacy file permissions"));
    return true;
}

bool DaemonServer::killIdleassetsd()
{
    const QString name = options_.serviceProcessName;
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) {
        throw DaemonServerError(QStringLiteral("The process list /proc cannot be read"));
    }
    const QString self = QString::number(::getpid());
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const int id = pid.toInt(&numeric);
        if (!numeric || pid == self || !isService(pid, name)) {
            continue;
        }
        // The descriptor pins the process; checked again through it, a reused id is never signalled.
        // (Through syscall: Debian 12's C library declares the pidfd calls without C linkage.)
        Descriptor process(int(::syscall(SYS_pidfd_open, id, 0)));
        if (process.valid() && isService(pid, name)) {
            ::syscall(SYS_pidfd_send_signal, process.get(), SIGTERM, nullptr, 0);
        }
    }
    info(QStringLiteral("Killed idleassetsd process"));
    return true;
}
