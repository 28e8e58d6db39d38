/*
 * Asks systemd about units over the system bus and changes them by running systemctl. The state
 * query is a blocking D-Bus call, while enabling and disabling share one coroutine that starts the
 * process, waits for it to end and throws if it did not succeed. Failures leave as ServiceError
 * with the commandFailed code, but a unit systemd does not know is an ordinary empty result.
 */
#include "SystemdBus.h"

#include "ServiceError.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <unistd.h>

namespace {

const QString managerService = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString noSuchUnit = QStringLiteral("org.freedesktop.systemd1.NoSuchUnit");

// Built outside the coroutine: GCC 12 cannot compile QStringLiteral inside one.
ServiceError commandFailed(const QStringList& arguments, QProcess& process)
{
    // The channels are merged, so this includes what systemctl wrote to stderr. If there was no
    // output, as when the program did not start, the process's own error text is used instead.
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return ServiceError(ServiceError::Code::commandFailed,
                        QStringLiteral("systemctl %1 failed (%2): %3")
                            .arg(arguments.join(QLatin1Char(' ')))
                            .arg(process.exitCode())
                            .arg(output.isEmpty() ? process.errorString() : output.left(2000)));
}

} // namespace

Systemd& Systemd::system()
{
    // Created on the first call and shared by all callers, so references to it stay valid until
    // the program exits.
    static SystemdBus instance;
    return instance;
}

std::optional<QString> SystemdBus::unitFileState(const QString& unitName)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        throw ServiceError(
            ServiceError::Code::commandFailed,
            QStringLiteral("The system bus is not reachable: %1").arg(bus.lastError().message()));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(managerService, managerPath, managerInterface,
                                                       QStringLiteral("GetUnitFileState"));
    call << unitName;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // systemd answers a unit it has no file for with "NoSuchUnit" or, for a unit name it
        // cannot find on disk, with a plain file-not-found error.
        if (reply.errorName() == noSuchUnit ||
            reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.FileNotFound")) {
            return std::nullopt;
        }
        throw ServiceError(
            ServiceError::Code::commandFailed,
            QStringLiteral("systemd cannot report %1: %2").arg(unitName, reply.errorMessage()));
    }
    if (reply.arguments().isEmpty()) {
        throw ServiceError(ServiceError::Code::commandFailed,
                           QStringLiteral("systemd gave no state for %1").arg(unitName));
    }
    return reply.arguments().first().toString();
}

// Without root, enabling a unit gives /usr/bin/pkexec, /usr/bin/systemctl, "enable", "--now" and
// the path; as root the first element is left out. Absolute paths keep PATH out of the choice of
// program.
QStringList SystemdBus::systemctlCommand(const QStringList& arguments, bool runningAsRoot)
{
    QStringList command;
    if (!runningAsRoot) {
        command << QStringLiteral("/usr/bin/pkexec");
    }
    command << QStringLiteral("/usr/bin/systemctl") << arguments;
    return command;
}

QCoro::Task<> SystemdBus::enableUnitFile(const QString& unitFilePath)
{
    return systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unitFilePath});
}

QCoro::Task<> SystemdBus::disableUnit(const QString& unitName)
{
    return systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unitName});
}

// Takes the arguments by value because the coroutine outlives the call: the temporary lists its
// callers pass are gone once it suspends, and the error message still needs them.
QCoro::Task<> SystemdBus::systemctl(QStringList arguments)
{
    QStringList command = systemctlCommand(arguments, ::geteuid() == 0);
    QProcess process;
    // Removes the program from the list, so what remains is exactly its arguments.
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The administrator may take a while to authorise the change; wait as long as it takes.
    if (co_await qCoro(process).start() && process.state() != QProcess::NotRunning) {
        // Awaited only while the process is still running. Had it already ended, the signal would
        // be past and this wait would not finish.
        co_await qCoro(&process, &QProcess::finished);
    }
    // Covers a program that did not start, one that crashed and one that reported failure. A
    // declined authorisation shows up as a non-zero exit code from pkexec.
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw commandFailed(arguments, process);
    }
}
