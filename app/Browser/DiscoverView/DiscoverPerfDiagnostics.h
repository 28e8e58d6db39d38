#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class ScheduledCall;

// Why the Discover page stutters, for a developer: with "diagnoseDiscover" or "stressDiscoverShelves" in
// the performance-isolation mode list it counts, per two-second window, the views' body passes and the
// hero's and the shelves' scroll, geometry and navigation reports, and how late the main thread serves a
// 100 ms timer; every window ends in one summary line. Off, every call only reads one flag.
class DiscoverPerfDiagnostics {
public:
    enum class BodyPassKind { discover, section, shelfCell };

    struct Configuration {
        bool enabled = false;
        bool isStressEnabled = false;
        QString modeText;
        // The switches the summary names.
        bool nonLazyShelves = false;
        bool noShelfControlsPreference = false;
        bool noShelfScrollPosition = false;
    };

    static constexpr qint64 monitorInterval = 100;
    static constexpr qint64 summaryInterval = 2000;

    // The process's, from the mode list, never freed.
    static DiscoverPerfDiagnostics& shared();
    // From a mode list (VistrelPerformanceIsolation::parseModes) and its text as read.
    static Configuration configuration(const QStringList& modes, const QString& modeText);

    // `write` gets each line; the default prints it and logs it at info level.
    DiscoverPerfDiagnostics(const Configuration& configuration, Clock& clock,
                            std::function<void(const QString&)> write = {});
    ~DiscoverPerfDiagnostics();

    bool enabled() const { return configuration_.enabled; }
    bool isStressEnabled() const { return configuration_.isStressEnabled; }

    void start();
    // The caller tests enabled() and holds lock() around the call (a view body).
    void recordBodyPass(BodyPassKind kind);
    QMutex& lock() { return lock_; }
    void recordHeroProgressChange();
    void recordHeroEngagementChange();
    void recordShelfScrollPositionChange();
    void recordShelfScrollPositionWriteSuppressed();
    void recordShelfGeometryChange();
    void recordShelfControlFrameUpdate();
    void recordStressCommand();
    void recordShelfNavigationCommand(bool moved);
    void log(const QString& message);

    // One monitor tick at `nowMilliseconds` (monotonic); public for tests of the lag arithmetic.
    void tick(qint64 nowMilliseconds);
    // The current window's line (what the next summary writes).
    QString summaryLine() const;

private:
    struct Counters {
        double maxMainLagMS = 0;
        qint64 stallsOver250MS = 0;
        qint64 stallsOver1000MS = 0;
        qint64 discoverBodyPasses = 0;
        qint64 sectionBodyPasses = 0;
        qint64 shelfCellBodyPasses = 0;
        qint64 heroProgressChanges = 0;
        qint64 heroEngagementChanges = 0;
        qint64 shelfScrollPositionChanges = 0;
        qint64 shelfGeometryChanges = 0;
        qint64 shelfControlFrameUpdates = 0;
        qint64 stressCommands = 0;
        qint64 shelfNavigationCommands = 0;
        qint64 shelfNavigationMoves = 0;
        qint64 shelfScrollPositionWritesSuppressed = 0;
    };

    void record(const std::function<void(Counters&)>& change);
    // With the lock held.
    void scheduleSummary();
    void emitSummary();
    void monitorStep();
    QString summaryLineLocked() const;

    const Configuration configuration_;
    Clock& clock_;
    std::function<void(const QString&)> write_;
    QObject context_;
    mutable QMutex lock_;
    bool monitorStarted_ = false;
    bool summaryScheduled_ = false;
    qint64 lastMainTick_ = 0;
    Counters counters_;
    std::unique_ptr<ScheduledCall> summaryCall_;
    std::unique_ptr<ScheduledCall> monitorCall_;
};
