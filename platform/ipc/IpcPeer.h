#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

// The process at the other end of a connected Unix socket, as the kernel reports it.
struct IpcPeer {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    QString executable;
    // Clock ticks after boot at which the process started ("/proc/<pid>/stat", field 22).
    quint64 startTime = 0;

    // SO_PEERCRED: the process id and user of the other end (for a client, the server's).
    // Throws IpcError(peerRefused).
    static IpcPeer credentials(int socketDescriptor);
    // Reads the executable link between two reads of the start time, so that a process id reused on
    // the way is noticed; a process that started after `acceptedAt` (clock ticks after boot) cannot
    // have made the connection. Throws IpcError(peerRefused).
    void readProcess(quint64 acceptedAt);

    // Whether the executable is one of `allowedExecutables` (each compared by its canonical path).
    bool runs(const QStringList& allowedExecutables) const;
    QString describe() const;

    static quint64 ticksSinceBoot();
    // Throws IpcError(peerRefused) when the process is gone or its stat cannot be read.
    static quint64 processStartTime(pid_t pid);
};
