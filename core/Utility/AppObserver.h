#pragma once

#include "BundleInfo.h"
#include "Cancellable.h"
#include "Clock.h"
#include "Publisher.h"
#include "RunningApplicationSource.h"

#include <QMap>
#include <QObject>
#include <map>
#include <memory>

// A live map of the running instances of one application, by bundle identifier, with the bundle
// information of each, logging every instance that starts, ends or disappears. The process table is
// polled every half second on a worker thread; results are applied on this object's thread.
class AppObserver : public QObject {
    Q_OBJECT

public:
    struct Client {
        RunningApplication application;
        // Read from the bundle when the record was made; none when the instance has no bundle to read.
        std::optional<BundleInfo> info;
        bool operator==(const Client&) const = default;
    };
    using Clients = QMap<qint32, Client>;
    using Applications = QMap<qint32, RunningApplication>;

    static constexpr qint64 pollMilliseconds = 500;

    explicit AppObserver(
        const QString& bundleIdentifier,
        std::shared_ptr<RunningApplicationSource> source = RunningApplicationSource::system(),
        Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~AppObserver() override;

    QString bundleIdentifier() const { return bundleIdentifier_; }
    const Clients& clients() const { return clients_; }
    // The current map on subscription, then the whole map after every assignment.
    Publisher<Clients> clientsPublisher() const;

    // The live instances whose identifier equals `bundleIdentifier` exactly; the later of two entries
    // with one pid wins.
    static Applications matchingApplications(const QList<RunningApplication>& applications,
                                             const QString& bundleIdentifier);
    // Reads the bundle of each instance (from disk).
    static Clients makeClients(const Applications& applications);

signals:
    // After every assignment of the map, also when it did not change.
    void clientsChanged();

private:
    void initialScan();
    void poll();
    void updateClients(const Clients& clients);
    void observeTermination(const RunningApplication& application, const std::optional<BundleInfo>& info);
    void setClients(const Clients& clients);

    QString bundleIdentifier_;
    std::shared_ptr<RunningApplicationSource> source_;
    Clock& clock_;
    Clients clients_;
    struct TerminationObservation {
        quint64 startTime;
        Cancellable cancellable;
    };
    std::map<qint32, TerminationObservation> terminationObservations_;
    // The matching instances of the previous poll; consecutive equal lists are dropped.
    std::optional<Applications> lastMatched_;
    std::unique_ptr<ScheduledCall> nextPoll_;
};
