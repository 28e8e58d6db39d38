#pragma once

#include "RunningApplicationSource.h"

#include <QHash>
#include <QString>
#include <mutex>

// The running applications of this user from /proc. The system gives no notice of new processes, so
// callers poll. Bundle identifiers are read once per process; a process outside a bundle is read in full
// once per pid and executable link, which keeps a poll of a busy machine to a directory walk.
class ProcRunningApplicationSource : public RunningApplicationSource {
public:
    explicit ProcRunningApplicationSource(QString procRoot = QStringLiteral("/proc"));

    QList<RunningApplication> runningApplications() override;
    Cancellable observeTermination(const RunningApplication& application, QObject* context,
                                   std::function<void()> terminated) override;

    struct ProcessStatus {
        quint64 startTime = 0;
        bool isZombie = false;
    };
    // The state and start-time fields of a /proc/<pid>/stat text; none when it does not parse.
    static std::optional<ProcessStatus> parseStat(QByteArrayView stat);
    // The wall-clock time of a start tick: the end of that tick, so never before the real start.
    static QDateTime launchDate(quint64 startTime, qint64 realtimeNanoseconds, qint64 boottimeNanoseconds,
                                long ticksPerSecond);

private:
    QString procRoot_;
    long ticksPerSecond_;
    std::mutex mutex_;
    struct Known {
        RunningApplication application;
        QByteArray link;
        // The poll that last saw it.
        quint64 scan = 0;
    };
    // What the previous poll found, by pid.
    QHash<qint32, Known> known_;
    quint64 scans_ = 0;
};
