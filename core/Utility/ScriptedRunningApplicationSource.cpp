#include "ScriptedRunningApplicationSource.h"

#include <algorithm>

void ScriptedRunningApplicationSource::setApplications(const QList<RunningApplication>& applications)
{
    const std::lock_guard lock(mutex_);
    applications_ = applications;
}

void ScriptedRunningApplicationSource::terminate(const RunningApplication& application)
{
    std::vector<Observation> ending;
    {
        const std::lock_guard lock(mutex_);
        const auto matches = [&](const Observation& observation) {
            return observation.application.pid == application.pid &&
                   observation.application.startTime == application.startTime;
        };
        std::copy_if(observations_.begin(), observations_.end(), std::back_inserter(ending), matches);
        std::erase_if(observations_, matches);
    }
    for (const Observation& observation : ending) {
        if (observation.context) {
            QMetaObject::invokeMethod(observation.context, observation.terminated, Qt::QueuedConnection);
        }
    }
}

int ScriptedRunningApplicationSource::observationCount(qint32 pid) const
{
    const std::lock_guard lock(mutex_);
    return int(
        std::count_if(observations_.begin(), observations_.end(),
                      [pid](const Observation& observation) { return observation.application.pid == pid; }));
}

int ScriptedRunningApplicationSource::pollCount() const
{
    const std::lock_guard lock(mutex_);
    return polls_;
}

void ScriptedRunningApplicationSource::holdPolls(bool hold)
{
    {
        const std::lock_guard lock(mutex_);
        held_ = hold;
    }
    released_.notify_all();
}

QList<RunningApplication> ScriptedRunningApplicationSource::runningApplications()
{
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !held_; });
    ++polls_;
    return applications_;
}

Cancellable ScriptedRunningApplicationSource::observeTermination(const RunningApplication& application,
                                                                 QObject* context,
                                                                 std::function<void()> terminated)
{
    const std::lock_guard lock(mutex_);
    const quint64 id = nextObservation_++;
    observations_.push_back({id, application, context, std::move(terminated)});
    return Cancellable([this, id] {
        const std::lock_guard lock(mutex_);
        std::erase_if(observations_, [id](const Observation& observation) { return observation.id == id; });
    });
}

RunningApplication ScriptedRunningApplicationSource::application(qint32 pid, quint64 startTime,
                                                                 const std::optional<QString>& identifier,
                                                                 const QString& name)
{
    RunningApplication application;
    application.pid = pid;
    application.startTime = startTime;
    application.bundleIdentifier = identifier;
    application.bundleUrl = QUrl::fromLocalFile(QStringLiteral("/Applications/%1.app").arg(name));
    application.executablePath = QStringLiteral("/Applications/%1.app/Contents/MacOS/%1").arg(name);
    application.launchDate = QDateTime::fromSecsSinceEpoch(1'700'000'000 + qint64(startTime), Qt::UTC);
    return application;
}
