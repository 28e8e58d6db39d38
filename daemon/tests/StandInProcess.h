#pragma once

#include <QProcess>
#include <QString>
#include <optional>
#include <sys/types.h>

// A long sleep running under a chosen process name (a copy of sleep named so) and, optionally, as
// another user; it is ended when the object goes.
class StandInProcess {
public:
    StandInProcess(const QString& folder, const QString& name, std::optional<uid_t> user = std::nullopt);
    ~StandInProcess();

    bool started() const { return process_.state() == QProcess::Running; }
    // Whether it has ended within `milliseconds`.
    bool endsWithin(int milliseconds);

private:
    QProcess process_;
};
