#pragma once

#include "RunningApplicationSource.h"

#include <QPointer>
#include <condition_variable>
#include <mutex>
#include <vector>

// A process table that a test writes: the applications each poll sees, and which of them end.
class ScriptedRunningApplicationSource : public RunningApplicationSource {
public:
    void setApplications(const QList<RunningApplication>& applications);
    // Tells every live termination observation of this process (pid and start time) that it ended.
    void terminate(const RunningApplication& application);
    // Live termination observations of a pid.
    int observationCount(qint32 pid) const;
    int pollCount() const;
    // While held, polls wait inside the source (on their worker thread).
    void holdPolls(bool hold);

    QList<RunningApplication> runningApplications() override;
    Cancellable observeTermination(const RunningApplication& application, QObject* context,
                                   std::function<void()> terminated) override;

    // An application of a stand-in bundle "/Applications/<name>.app" started `startTime` ticks after boot.
    static RunningApplication application(qint32 pid, quint64 startTime,
                                          const std::optional<QString>& identifier,
                                          const QString& name = QStringLiteral("Client"));

private:
    struct Observation {
        quint64 id;
        RunningApplication application;
        QPointer<QObject> context;
        std::function<void()> terminated;
    };

    mutable std::mutex mutex_;
    QList<RunningApplication> applications_;
    std::vector<Observation> observations_;
    quint64 nextObservation_ = 0;
    int polls_ = 0;
    bool held_ = false;
    std::condition_variable released_;
};
