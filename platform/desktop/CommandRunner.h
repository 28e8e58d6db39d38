#pragma once

#include <QString>
#include <QStringList>

// What a finished command left behind.
struct CommandOutput {
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs a program with an argument list (never through a shell) and waits for it.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Throws DesktopPictureError (commandFailed) when the program cannot be started, crashes or does
    // not finish in time; a non-zero exit status is returned, not thrown.
    virtual CommandOutput run(const QString& program, const QStringList& arguments) = 0;

    // Runs the command and throws DesktopPictureError (commandFailed) unless it exits with 0.
    CommandOutput runChecked(const QString& program, const QStringList& arguments);
};
