/*
 * Turns a non-zero exit status from the virtual `run` into an exception carrying the command's
 * trimmed standard error. What `run` itself throws passes through unchanged.
 */
#include "CommandRunner.h"

#include "DesktopPictureError.h"

CommandOutput CommandRunner::runChecked(const QString& program, const QStringList& arguments)
{
    CommandOutput output = run(program, arguments);
    if (output.exitCode != 0) {
        const QString detail = QString::fromLocal8Bit(output.standardError).trimmed();
        // Status 1 with "No such key" on standard error gives "gsettings exited with status 1: No
        // such key".
        throw DesktopPictureError(DesktopPictureError::Code::commandFailed,
                                  QStringLiteral("%1 exited with status %2%3")
                                      .arg(program, QString::number(output.exitCode),
                                           detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
    return output;
}
