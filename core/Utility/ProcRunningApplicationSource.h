#pragma once

#include "RunningApplicationSource.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// The running applications of this user from /proc; a process of a bundle counts only when it runs in our
// session, on our display (another login of the same user has its own agent). The system gives no notice of
// new processes, so callers poll. Bundle identifiers are read once per process; a process outside a bundle is
// read in full once per pid and executable link, which keeps a poll of a busy machine to a directory walk.
// Most polls need no walk: while the last pid the kernel handed out stays put and no process of a bundle has
// ended (their pidfds tell), the last walk's list still holds. A new last pid is walked twice (a new process
// may exec right after its fork); `fullWalkInterval` bounds how long a list is reused (an exec without a
// fork).
class ProcRunningApplicationSource : public RunningApplicationSource {
public:
    // What places a process in a session: the displays its environment names.
    struct Session {
        std::optional<QByteArray> display;
        std::optional<QByteArray> waylandDisplay;
        bool operator==(const Session&) const = default;
    };

    explicit ProcRunningApplicationSource(QString procRoot = QStringLiteral("/proc"),
                                          std::chrono::milliseconds fullWalkInterval = std::chrono::seconds(5));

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
    // The last pid handed out, from a "loadavg" text ("0.10 0.20 0.30 2/515 25358"); none when it does not
    // parse.
    static std::optional<quint64> lastCreatedPid(QByteArrayView loadavg);
    // The session of a /proc/<pid>/environ text ("KEY=value" entries ended by NUL).
    static Session sessionOf(QByteArrayView environment);
    // The session of this process.
    static Session currentSession();
    // How many polls walked the process folders.
    quint64 walkCount() const;

private:
    QList<RunningApplication> walk();
    std::optional<quint64> readLastCreatedPid() const;
    bool bundledProcessEnded() const;

    QString procRoot_;
    std::chrono::milliseconds fullWalkInterval_;
    long ticksPerSecond_;
    Session session_;
    mutable std::mutex mutex_;
    struct Known {
        RunningApplication application;
        QByteArray link;
        // Readable once a process of a bundle ends; none for others.
        std::shared_ptr<const int> exitDescriptor;
        // Listed: not a process of a bundle in another session.
        bool listed = true;
        // The poll that last saw it.
        quint64 scan = 0;
    };
    // What the previous poll found, by pid.
    QHash<qint32, Known> known_;
    quint64 scans_ = 0;
    // The last walk's result and the last pid read before it; reused only once a walk saw the pid that
    // the walk before it saw.
    QList<RunningApplication> walked_;
    std::optional<quint64> walkedLastPid_;
    bool lastPidSettled_ = false;
    std::chrono::steady_clock::time_point walkedAt_;
};
