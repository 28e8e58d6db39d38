#pragma once

#include <QString>

// A command line or an identity that vistrel-admin refuses before any job starts: a usage error
// (exit 2) or a write asked for by an identity that is no administrator (exit 1).
struct CommandRefusal {
    static constexpr int usageStatus = 2;
    static constexpr int permissionStatus = 1;

    QString message;
    int status = usageStatus;
};
