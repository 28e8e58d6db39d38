/*
 * Follows one application's instances in two ways: repeated scans of the process list on worker
 * threads, and a termination watch for each instance that a poll newly reports. A queued first
 * scan fills the map and starts the poll loop, in which each poll schedules the next once its
 * result is applied. Both ways end in setClients, which replaces the map and emits the signal that
 * clientsPublisher passes on. Workers get copies of the members they need, so they never touch the
 * map itself.
 */
#include "AppObserver.h"
#include "WhenFinished.h"

#include "AppLogger.h"
#include "BundleReader.h"

#include <QPointer>
#include <QtConcurrent>

namespace {

QString versionOf(const std::optional<BundleInfo>& info)
{
    return info ? info->versionDescription() : QStringLiteral("Unknown");
}

// The kernel reuses pids, so a pid alone does not identify a process: pid 4242 started at tick 100
// and pid 4242 started at tick 900 are two.
bool sameProcess(const RunningApplication& a, const RunningApplication& b)
{
    return a.pid == b.pid && a.startTime == b.startTime;
}

struct PollResult {
    AppObserver::Applications matched;
    // Absent when the matching instances are those of the previous poll.
    std::optional<AppObserver::Clients> clients;
};

} // namespace

AppObserver::AppObserver(const QString& bundleIdentifier, std::shared_ptr<RunningApplicationSource> source,
                         Clock& clock, QObject* parent)
    : QObject(parent), bundleIdentifier_(bundleIdentifier), source_(std::move(source)), clock_(clock)
{
    AppLogger::info(QStringLiteral("Starting AppObserver for %1.").arg(bundleIdentifier_));
    // Queued, so the scan starts from the event loop and a caller can connect to the signal first.
    QMetaObject::invokeMethod(this, &AppObserver::initialScan, Qt::QueuedConnection);
}

AppObserver::~AppObserver() = default;

Publisher<AppObserver::Clients> AppObserver::clientsPublisher() const
{
    QPointer<const AppObserver> guarded(this);
    return Publisher<Clients>([guarded](Publisher<Clients>::Subscriber subscriber) {
        if (!guarded) {
            subscriber.receiveFinished();
            return Cancellable();
        }
        // Subscribed before the current map is sent, so a change made while the subscriber handles
        // that first value still reaches it.
        Cancellable changes = Publisher<Void>::fromSignal(guarded.data(), &AppObserver::clientsChanged)
                                  .subscribe({[guarded, subscriber](const Void&) {
                                                  if (guarded) {
                                                      subscriber.receiveValue(guarded->clients());
                                                  }
                                              },
                                              subscriber.receiveFinished});
        subscriber.receiveValue(guarded->clients());
        return changes;
    });
}

AppObserver::Applications AppObserver::matchingApplications(const QList<RunningApplication>& applications,
                                                            const QString& bundleIdentifier)
{
    Applications matched;
    for (const RunningApplication& application : applications) {
        // An entry without an identifier never equals the text, and a terminated one counts as
        // gone.
        if (application.bundleIdentifier == bundleIdentifier && !application.isTerminated) {
            matched.insert(application.pid, application);
        }
    }
    return matched;
}

AppObserver::Clients AppObserver::makeClients(const Applications& applications)
{
    Clients clients;
    for (const RunningApplication& application : applications) {
        // An instance without a bundle URL gives an empty path, for which the reader returns none;
        // the instance still gets its entry.
        clients.insert(application.pid,
                       Client{application, BundleReader::info(application.bundleUrl.toLocalFile())});
    }
    return clients;
}

void AppObserver::initialScan()
{
    // The copied shared pointer keeps the source alive should this object be destroyed during the
    // scan.
    whenFinished(QtConcurrent::run([source = source_, identifier = bundleIdentifier_] {
                     return makeClients(matchingApplications(source->runningApplications(), identifier));
                 }),
                 this, [this](const Clients& clients) {
                     setClients(clients);
                     AppLogger::info(
                         QStringLiteral("Initial client scan complete: Found %1 clients.").arg(clients_.size()));
                     poll();
                 });
}

void AppObserver::poll()
{
    auto scan = QtConcurrent::run([source = source_, identifier = bundleIdentifier_, last = lastMatched_] {
        PollResult result{matchingApplications(source->runningApplications(), identifier), std::nullopt};
        // Before the first poll `last` holds no map and differs from every result, so that poll
        // always reads the bundles; later ones skip the disk while nothing changed.
        if (result.matched != last) {
            result.clients = makeClients(result.matched);
        }
        return result;
    });
    whenFinished(std::move(scan), this, [this](const PollResult& result) {
        lastMatched_ = result.matched;
        if (result.clients) {
            updateClients(*result.clients);
        }
        QPointer<AppObserver> guarded(this);
        // Scheduled only after the result is applied, so polls never overlap and the real period
        // is 500 ms plus the scan.
        nextPoll_ = clock_.schedule(pollMilliseconds, this, [guarded] {
            if (guarded) {
                guarded->poll();
            }
        });
    });
}

void AppObserver::updateClients(const Clients& clients)
{
    // A pid that now names another process is the end of one instance and the start of another.
    const auto present = [](const Clients& map, const Client& client) {
        const auto it = map.constFind(client.application.pid);
        return it != map.constEnd() && sameProcess(it->application, client.application);
    };
    for (const Client& client : std::as_const(clients_)) {
        if (present(clients, client)) {
            continue;
        }
        // Must come before the loop below: for a pid reused by a new instance, erasing later would
        // drop the observation just made for it.
        terminationObservations_.erase(client.application.pid);
        AppLogger::info(QStringLiteral("Client (PID: %1, version %2) no longer running")
                            .arg(client.application.pid)
                            .arg(versionOf(client.info)));
    }
    for (const Client& client : clients) {
        if (present(clients_, client)) {
            continue;
        }
        observeTermination(client.application, client.info);
        AppLogger::info(QStringLiteral("Client (PID: %1, version %2) started")
                            .arg(client.application.pid)
                            .arg(versionOf(client.info)));
    }
    // Last, because both loops compare against the old map.
    setClients(clients);
}

void AppObserver::observeTermination(const RunningApplication& application,
                                     const std::optional<BundleInfo>& info)
{
    QPointer<AppObserver> guarded(this);
    terminationObservations_[application.pid] = {
        application.startTime, source_->observeTermination(application, this, [guarded, application, info] {
            if (!guarded) {
                return;
            }
            auto& observations = guarded->terminationObservations_;
            // The start time keeps a late notice for an old instance from erasing the observation
            // of a newer one under the same pid.
            if (const auto it = observations.find(application.pid);
                it != observations.end() && it->second.startTime == application.startTime) {
                observations.erase(it);
            }
            Clients clients = guarded->clients_;
            const auto it = clients.constFind(application.pid);
            if (it != clients.constEnd() && sameProcess(it->application, application)) {
                clients.erase(it);
            }
            guarded->setClients(clients);
            AppLogger::info(QStringLiteral("Client (PID: %1, version %2) terminated")
                                .arg(application.pid)
                                .arg(versionOf(info)));
        })};
}

void AppObserver::setClients(const Clients& clients)
{
    // Assigned before the signal, since receivers read the map through clients().
    clients_ = clients;
    emit clientsChanged();
}
