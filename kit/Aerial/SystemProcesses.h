#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The system's wallpaper processes, found by their executable name among the current user's processes.
class SystemProcesses {
public:
    virtual ~SystemProcesses() = default;

    struct SignalOutcome {
        int signalled = 0;
        QStringList failures; // one text per process that could not be signalled
    };

    // Throws SystemProcessError when the process table cannot be read.
    virtual QSet<qint32> processIdentifiers(const QString& name) = 0;
    // Sends `signalNumber` to every process of the current user with this name; with `only`, to those
    // of its identifiers that still carry the name. Throws SystemProcessError as above.
    virtual SignalOutcome signalProcesses(const QString& name, int signalNumber,
                                          const QSet<qint32>& only = {}) = 0;

    // The processes of this machine (/proc).
    static SystemProcesses& system();
};
