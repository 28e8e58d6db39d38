#include "IpcPeer.h"

#include "IpcError.h"

#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

IpcError refused(const QString& message)
{
    return IpcError(IpcError::Code::peerRefused, message);
}

QString executableOf(pid_t pid)
{
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLatin1();
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target) {
        return {};
    }
    return QFile::decodeName(QByteArray(target, length));
}

} // namespace

IpcPeer IpcPeer::credentials(int socketDescriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        throw refused(
            QStringLiteral("the peer's credentials cannot be read: %1").arg(qt_error_string(errno)));
    }
    IpcPeer peer;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    return peer;
}

quint64 IpcPeer::ticksSinceBoot()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ticksPerSecond = quint64(::sysconf(_SC_CLK_TCK));
    return quint64(now.tv_sec) * ticksPerSecond + quint64(now.tv_nsec) * ticksPerSecond / 1000000000u;
}

quint64 IpcPeer::processStartTime(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        throw refused(QStringLiteral("process %1 is gone").arg(pid));
    }
    const QByteArray stat = file.readAll();
    // The command name in parentheses may itself hold spaces and parentheses: fields are counted
    // after the last ')', which ends field 2.
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    constexpr qsizetype startTimeIndex = 22 - 3;
    bool ok = false;
    const quint64 start =
        close < 0 || fields.size() <= startTimeIndex ? 0 : fields[startTimeIndex].toULongLong(&ok);
    if (!ok) {
        throw refused(QStringLiteral("the start time of process %1 cannot be read").arg(pid));
    }
    return start;
}

void IpcPeer::readProcess(quint64 acceptedAt)
{
    if (pid <= 0) {
        throw refused(QStringLiteral("the process is not visible"));
    }
    const quint64 before = processStartTime(pid);
    executable = executableOf(pid);
    const quint64 after = processStartTime(pid);
    startTime = before;
    if (before != after || before > acceptedAt) {
        executable.clear();
        throw refused(QStringLiteral("the process id was reused while it was checked"));
    }
    if (executable.isEmpty()) {
        throw refused(QStringLiteral("the executable cannot be read"));
    }
}

bool IpcPeer::runs(const QStringList& allowedExecutables) const
{
    // A replaced or deleted executable reads as "<path> (deleted)" and matches nothing.
    for (const QString& allowed : allowedExecutables) {
        const QString canonical = QFileInfo(allowed).canonicalFilePath();
        if (!canonical.isEmpty() && canonical == executable) {
            return true;
        }
    }
    return false;
}

QString IpcPeer::describe() const
{
    return QStringLiteral("pid %1, uid %2, executable %3")
        .arg(pid)
        .arg(uid)
        .arg(executable.isEmpty() ? QStringLiteral("unknown") : executable);
}
