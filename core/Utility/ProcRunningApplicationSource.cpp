/*
 * Lists the user's processes by walking the proc folder, and returns the previous list when cheap
 * checks find no sign of change. runningApplications makes that choice and calls walk with the
 * mutex held, because calls may come from several threads and share the cached list and the
 * records by pid. Each walk stamps the records it sees with its number, reuses what they hold and
 * drops the rest. observeTermination uses none of that state: it opens its own pidfd and reports
 * through the event loop.
 */
#include "ProcRunningApplicationSource.h"

#include "BundleReader.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::optional<qint32> pidOf(const char* name)
{
    qint64 pid = 0;
    for (const char* c = name; *c; ++c) {
        // Tested before the multiplication, so the value stays far below the 64-bit limit;
        // 2147483649 still gets through here and is refused by the range check after the loop.
        if (*c < '0' || *c > '9' || pid > INT_MAX / 10) {
            return std::nullopt;
        }
        pid = pid * 10 + (*c - '0');
    }
    return *name && pid > 0 && pid <= INT_MAX ? std::optional<qint32>(qint32(pid)) : std::nullopt;
}

// The link behind /proc/<pid>/exe; empty for zombies and processes we may not inspect.
QByteArrayView linkOf(int procFolder, const char* pid, char (&target)[PATH_MAX])
{
    char link[NAME_MAX + 8];
    std::snprintf(link, sizeof link, "%s/exe", pid);
    const ssize_t length = readlinkat(procFolder, link, target, sizeof target);
    // readlinkat neither terminates the target nor reports a cut one, so a length that fills the
    // buffer counts as unreadable.
    if (length <= 0 || size_t(length) >= sizeof target) {
        return {};
    }
    // The view points into the caller's buffer and holds until the next call with it.
    return QByteArrayView(target, length);
}

// The executable's path, without the mark of a replaced file.
QString executableOf(QByteArrayView link)
{
    QString path = QString::fromLocal8Bit(link);
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted)) {
        path.chop(deleted.size());
    }
    return path;
}

// The file `name` of the process's folder, open for reading; -1 when it cannot be opened.
int openProcessFile(int procFolder, const char* pid, const char* name)
{
    char file[NAME_MAX + 16];
    std::snprintf(file, sizeof file, "%s/%s", pid, name);
    return openat(procFolder, file, O_RDONLY | O_CLOEXEC);
}

std::optional<ProcRunningApplicationSource::ProcessStatus> statusOf(int procFolder, const char* pid)
{
    const int fd = openProcessFile(procFolder, pid, "stat");
    if (fd < 0) {
        return std::nullopt;
    }
    char text[1024];
    // One read is enough: the parser needs only the first 22 fields, and a cut in the later ones
    // does no harm.
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    if (length <= 0) {
        return std::nullopt;
    }
    return ProcRunningApplicationSource::parseStat(QByteArrayView(text, length));
}

// The session named by the environment of the process; none when it cannot be read.
std::optional<ProcRunningApplicationSource::Session> sessionOfProcess(int procFolder, const char* pid)
{
    const int fd = openProcessFile(procFolder, pid, "environ");
    if (fd < 0) {
        return std::nullopt;
    }
    // Bounded: the kernel caps an environment at a quarter of the stack limit.
    constexpr qsizetype limit = 4 * 1024 * 1024;
    QByteArray environment;
    char chunk[16384];
    ssize_t length = 0;
    while (environment.size() < limit && (length = read(fd, chunk, sizeof chunk)) > 0) {
        environment.append(chunk, length);
    }
    close(fd);
    // Negative only after a failed read; a partly read environment could lack a display and name
    // the wrong session.
    if (length < 0) {
        return std::nullopt;
    }
    return ProcRunningApplicationSource::sessionOf(environment);
}

// A pidfd of the process, closed with the last copy; none when it cannot be opened.
std::shared_ptr<const int> exitDescriptorOf(qint32 pid)
{
    const int descriptor = int(syscall(SYS_pidfd_open, pid, 0));
    // Without a descriptor the end of the process goes unseen by bundledProcessEnded, and the next
    // walk finds it.
    if (descriptor < 0) {
        return nullptr;
    }
    return std::shared_ptr<const int>(new int(descriptor), [](const int* owned) {
        close(*owned);
        delete owned;
    });
}

} // namespace

ProcRunningApplicationSource::ProcRunningApplicationSource(QString procRoot,
                                                           std::chrono::milliseconds fullWalkInterval)
    : procRoot_(std::move(procRoot)), fullWalkInterval_(fullWalkInterval),
      ticksPerSecond_(sysconf(_SC_CLK_TCK)), session_(currentSession())
{
}

ProcRunningApplicationSource::Session ProcRunningApplicationSource::sessionOf(QByteArrayView environment)
{
    Session session;
    for (const QByteArrayView entry :
         QByteArray::fromRawData(environment.data(), environment.size()).split('\0')) {
        if (entry.startsWith("DISPLAY=")) {
            session.display = entry.sliced(8).toByteArray();
        } else if (entry.startsWith("WAYLAND_DISPLAY=")) {
            session.waylandDisplay = entry.sliced(16).toByteArray();
        }
    }
    return session;
}

ProcRunningApplicationSource::Session ProcRunningApplicationSource::currentSession()
{
    const auto variable = [](const char* name) {
        // Unset and set but empty stay apart, as in sessionOf, so that the two results can be
        // compared.
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    };
    return Session{variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

std::optional<quint64> ProcRunningApplicationSource::lastCreatedPid(QByteArrayView loadavg)
{
    // simplified removes the trailing newline, which leaves exactly five fields in a well-formed
    // text.
    const QList<QByteArray> fields = loadavg.toByteArray().simplified().split(' ');
    if (fields.size() != 5 || !fields[3].contains('/')) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 pid = fields[4].toULongLong(&ok);
    return ok ? std::optional<quint64>(pid) : std::nullopt;
}

std::optional<quint64> ProcRunningApplicationSource::readLastCreatedPid() const
{
    QFile file(procRoot_ + QStringLiteral("/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return lastCreatedPid(file.read(256));
}

bool ProcRunningApplicationSource::bundledProcessEnded() const
{
    std::vector<pollfd> descriptors;
    for (const Known& known : known_) {
        if (known.exitDescriptor) {
            descriptors.push_back(pollfd{*known.exitDescriptor, POLLIN, 0});
        }
    }
    // The zero timeout only asks and never waits; a failed poll gives -1 and counts as an end,
    // which costs a walk.
    return !descriptors.empty() && poll(descriptors.data(), descriptors.size(), 0) != 0;
}

quint64 ProcRunningApplicationSource::walkCount() const
{
    const std::lock_guard lock(mutex_);
    return scans_;
}

std::optional<ProcRunningApplicationSource::ProcessStatus>
ProcRunningApplicationSource::parseStat(QByteArrayView stat)
{
    // "pid (comm) S ppid ..." where comm may hold spaces and parentheses: fields follow the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.sliced(close + 1).toByteArray().simplified().split(' ');
    // The state is field 3 of the file, the start time field 22.
    constexpr qsizetype stateField = 0;
    // The split starts at field 3, so field 22 is at index 22 - 3 = 19.
    constexpr qsizetype startField = 19;
    if (fields.size() <= startField || fields[stateField].size() != 1) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 start = fields[startField].toULongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return ProcessStatus{start, fields[stateField] == "Z"};
}

QDateTime ProcRunningApplicationSource::launchDate(quint64 startTime, qint64 realtimeNanoseconds,
                                                   qint64 boottimeNanoseconds, long ticksPerSecond)
{
    // Start tick 250 at 100 ticks a second ends 2.51 s after boot; with 10 s since boot, the start
    // is 7.49 s before now.
    const qint64 tickEnd = qint64((startTime + 1) * 1'000'000'000 / quint64(ticksPerSecond));
    const qint64 started = realtimeNanoseconds - (boottimeNanoseconds - tickEnd);
    // Whole milliseconds, rounded up so that the date stays after the start.
    return QDateTime::fromMSecsSinceEpoch((started + 999'999) / 1'000'000, Qt::UTC);
}

QList<RunningApplication> ProcRunningApplicationSource::runningApplications()
{
    // Read before the walk: a process created in between changes the next reading and so causes
    // another walk, whereas a later reading could hide it.
    const std::optional<quint64> lastPid = readLastCreatedPid();
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    if (lastPid && lastPid == walkedLastPid_ && lastPidSettled_ && now - walkedAt_ < fullWalkInterval_ &&
        !bundledProcessEnded()) {
        return walked_;
    }
    // Compares with the reading of the walk before, so it must precede the assignment below.
    // Readings of 100, 100 and 100 within the interval give a walk, a second walk that settles the
    // pid, and then the cached list.
    lastPidSettled_ = lastPid && lastPid == walkedLastPid_;
    walkedLastPid_ = lastPid;
    walkedAt_ = now;
    walked_ = walk();
    return walked_;
}

QList<RunningApplication> ProcRunningApplicationSource::walk()
{
    DIR* folder = opendir(procRoot_.toLocal8Bit().constData());
    if (!folder) {
        return {};
    }
    const int procFolder = dirfd(folder);
    const uid_t user = getuid();
    // Both clocks are read once, so the launch dates worked out in this walk rest on the same
    // pair.
    const qint64 realtime = nanoseconds(CLOCK_REALTIME);
    const qint64 boottime = nanoseconds(CLOCK_BOOTTIME);

    QList<RunningApplication> applications;
    applications.reserve(known_.size());
    const quint64 scan = ++scans_;
    char target[PATH_MAX];
    while (const dirent* entry = readdir(folder)) {
        const auto pid = pidOf(entry->d_name);
        struct stat owner {};
        if (!pid || fstatat(procFolder, entry->d_name, &owner, 0) != 0 || owner.st_uid != user) {
            continue;
        }
        const QByteArrayView link = linkOf(procFolder, entry->d_name, target);
        const auto previous = known_.find(*pid);
        // The same executable outside a bundle (or still none, as for kernel threads and zombies): the
        // process read before, without a string made.
        if (previous != known_.end() && previous->application.bundleUrl.isEmpty() && previous->link == link) {
            previous->scan = scan;
            applications.append(previous->application);
            continue;
        }
        const QString executable = executableOf(link);
        const auto bundle = BundleReader::bundlePath(executable);
        const auto status = statusOf(procFolder, entry->d_name);
        if (!status) {
            // An old record of this pid keeps its earlier scan number and is removed after the
            // loop.
            continue;
        }
        RunningApplication application;
        application.pid = *pid;
        application.startTime = status->startTime;
        // A zombie can stay in the list with this mark; AppObserver drops it when matching.
        application.isTerminated = status->isZombie;
        application.executablePath = executable;
        application.launchDate = launchDate(status->startTime, realtime, boottime, ticksPerSecond_);
        bool listed = true;
        if (bundle) {
            application.bundleUrl = QUrl::fromLocalFile(*bundle);
            // An exec keeps pid and start time, so the bundle is compared too; otherwise the
            // identifier of the former program would stay.
            const bool sameProcess = previous != known_.end() &&
                                     previous->application.startTime == application.startTime &&
                                     previous->application.bundleUrl == application.bundleUrl;
            application.bundleIdentifier = sameProcess ? previous->application.bundleIdentifier
                                                       : BundleReader::bundleIdentifier(*bundle);
            if (sameProcess) {
                listed = previous->listed;
            } else {
                const auto session = sessionOfProcess(procFolder, entry->d_name);
                // An environment that cannot be read leaves the process unlisted; the verdict is
                // kept in its record and reused while the process and bundle stay the same.
                listed = session && *session == session_;
            }
        }
        std::shared_ptr<const int> exitDescriptor;
        if (bundle && listed) {
            // A pidfd follows the process through an exec, so here the bundle need not match.
            const bool sameProcess = previous != known_.end() && previous->exitDescriptor &&
                                     previous->application.startTime == application.startTime;
            exitDescriptor = sameProcess ? previous->exitDescriptor : exitDescriptorOf(*pid);
        }
        // Copies the link, whose buffer the next entry overwrites. The insertion may invalidate
        // `previous`, which must not be used after it.
        known_.insert(*pid, Known{application, link.toByteArray(), std::move(exitDescriptor), listed, scan});
        if (listed) {
            applications.append(application);
        }
    }
    closedir(folder);
    // Also releases the descriptors of ended processes; they stay readable and would force a walk
    // on every poll.
    known_.removeIf([scan](const QHash<qint32, Known>::iterator& it) { return it->scan != scan; });
    return applications;
}

Cancellable ProcRunningApplicationSource::observeTermination(const RunningApplication& application,
                                                             QObject* context,
                                                             std::function<void()> terminated)
{
    // A child of the context, so destroying the context also ends the watch.
    auto* watch = new QObject(context);
    QPointer<QObject> guard(watch);
    auto active = std::make_shared<bool>(true);
    auto finish = [guard, active, terminated] {
        if (!guard || !*active) {
            return;
        }
        *active = false;
        guard->deleteLater();
        terminated();
    };

    // Opened before the start time is read: a match afterwards shows that the pidfd names the same
    // process, which the reverse order would not.
    const int pidfd = int(syscall(SYS_pidfd_open, application.pid, 0));
    // The pid may name another process by now: only the start time tells.
    char pid[16];
    std::snprintf(pid, sizeof pid, "%d", application.pid);
    const int procFolder = open(procRoot_.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto status = procFolder >= 0 ? statusOf(procFolder, pid) : std::nullopt;
    if (procFolder >= 0) {
        close(procFolder);
    }
    const bool running =
        pidfd >= 0 && status && status->startTime == application.startTime && !status->isZombie;
    if (!running) {
        if (pidfd >= 0) {
            close(pidfd);
        }
        // Queued so that the callback does not run before the caller holds the Cancellable.
        QMetaObject::invokeMethod(watch, finish, Qt::QueuedConnection);
    } else {
        auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read, watch);
        QObject::connect(notifier, &QSocketNotifier::activated, watch, [notifier, finish] {
            // The pidfd stays readable, so the notifier could fire again before the deferred
            // deletion.
            notifier->setEnabled(false);
            finish();
        });
        // Closes the pidfd on each way out: an end, a cancellation or the destruction of the
        // context.
        QObject::connect(watch, &QObject::destroyed, [pidfd] { close(pidfd); });
    }
    // Clearing the flag also stops a notice already queued.
    return Cancellable([guard, active] {
        *active = false;
        if (guard) {
            guard->deleteLater();
        }
    });
}

std::shared_ptr<RunningApplicationSource> RunningApplicationSource::system()
{
    // One instance for the program, made on first use, so the observers that use it share its
    // records and cached list.
    static const auto shared = std::make_shared<ProcRunningApplicationSource>();
    return shared;
}
