/*
 * Runs a command to its end with `QProcess`, turning a failed start, a timeout or a crash into an
 * exception and returning everything else as output.
 */
#include "ProcessCommandRunner.h"

#include "DesktopPictureError.h"

#include <QProcess>

CommandOutput ProcessCommandRunner::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A command that reads its input sees the end at once instead of waiting until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMilliseconds_)) {
        throw DesktopPictureError(DesktopPictureError::Code::commandFailed,
                                  QStringLiteral("Cannot run %1: %2").arg(program, process.errorString()));
    }
    // The limit applies to starting and finishing separately.
    if (!process.waitForFinished(timeoutMilliseconds_)) {
        process.kill();
        // Reaps the killed child before `process` is destroyed.
        process.waitForFinished();
        throw DesktopPictureError(DesktopPictureError::Code::commandFailed,
                                  QStringLiteral("%1 did not finish in time").arg(program));
    }
    // Checked first because the exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit) {
        throw DesktopPictureError(DesktopPictureError::Code::commandFailed,
                                  QStringLiteral("%1 crashed").arg(program));
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
