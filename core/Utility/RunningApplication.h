#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// One running process of this user. A process is its pid together with its start time, so a pid the
// system hands out again is another process.
struct RunningApplication {
    qint32 pid = 0;
    // Clock ticks after boot at which the process started.
    quint64 startTime = 0;
    // From the Info.plist of the bundle around the executable; absent outside a bundle.
    std::optional<QString> bundleIdentifier;
    // The "<Name>.app" folder around the executable; empty outside a bundle.
    QUrl bundleUrl;
    QString executablePath;
    QDateTime launchDate;
    // A zombie that its parent has not yet reaped counts as terminated.
    bool isTerminated = false;

    // The same process with the same executable and bundle; the launch date is derived from the start
    // time and left out.
    bool operator==(const RunningApplication& other) const;
};
