#include "ProcSystemProcesses.h"

#include "SystemProcessError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(64 * 1024);
}

} // namespace

SystemProcesses& SystemProcesses::system()
{
    static ProcSystemProcesses processes;
    return processes;
}

ProcSystemProcesses::ProcSystemProcesses(QString procRoot) : procRoot_(std::move(procRoot)) {}

bool ProcSystemProcesses::matches(qint32 pid, const QString& name) const
{
    const QString folder = procRoot_ + QLatin1Char('/') + QString::number(pid);
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != geteuid()) {
        return false;
    }
    // The state follows the parenthesised command name, which may itself hold parentheses.
    const QByteArray stat = readSmallFile(folder + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size() || stat.at(close + 2) == 'Z' || stat.at(close + 2) == 'X') {
        return false;
    }
    const QByteArray cmdline = readSmallFile(folder + QStringLiteral("/cmdline"));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0') < 0 ? cmdline.size() : cmdline.indexOf('\0'));
    if (!first.isEmpty()) {
        const QString program = QFile::decodeName(first);
        return program.mid(program.lastIndexOf(QLatin1Char('/')) + 1) == name;
    }
    const QString comm = QString::fromUtf8(readSmallFile(folder + QStringLiteral("/comm"))).trimmed();
    return !comm.isEmpty() && comm == name.left(15);
}

QSet<qint32> ProcSystemProcesses::processIdentifiers(const QString& name)
{
    QDir proc(procRoot_);
    if (!proc.exists() || !proc.isReadable()) {
        throw SystemProcessError(QStringLiteral("%1 cannot be read").arg(procRoot_));
    }
    QSet<qint32> identifiers;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint32 pid = entry.toInt(&numeric);
        if (numeric && pid > 0 && matches(pid, name)) {
            identifiers.insert(pid);
        }
    }
    return identifiers;
}

SystemProcesses::SignalOutcome ProcSystemProcesses::signalProcesses(const QString& name, int signalNumber,
                                                                    const QSet<qint32>& only)
{
    SignalOutcome outcome;
    const QSet<qint32> found = processIdentifiers(name);
    for (const qint32 pid : found) {
        if (!only.isEmpty() && !only.contains(pid)) {
            continue;
        }
        // Look again just before signalling, so that a reused identifier is left alone.
        if (!matches(pid, name)) {
            continue;
        }
        if (::kill(pid, signalNumber) == 0) {
            ++outcome.signalled;
        } else if (errno != ESRCH) {
            outcome.failures.append(
                QStringLiteral("%1: %2").arg(pid).arg(QString::fromLocal8Bit(strerror(errno))));
        }
    }
    return outcome;
}
