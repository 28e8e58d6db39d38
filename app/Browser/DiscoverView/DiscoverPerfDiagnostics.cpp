/*
 * Counts view activity and main-thread lateness in windows of about two seconds and writes each
 * window as one line. start() begins a 100 ms timer chain whose tick() measures lag, while the
 * record methods count events reported by the views. Whichever comes first after a summary
 * schedules the next through scheduleSummary(), and emitSummary() then formats the counters,
 * clears them and logs the line. The counters and the scheduled flag are shared under one
 * non-recursive mutex, so code that already holds it must use the helpers that do not lock.
 */
#include "DiscoverPerfDiagnostics.h"

#include "AppLogger.h"
#include "Clock.h"
#include "StandardOutput.h"
#include "VistrelPerformanceIsolation.h"

#include <QMutexLocker>
#include <algorithm>

DiscoverPerfDiagnostics& DiscoverPerfDiagnostics::shared()
{
    // The configuration is built on the first call only and is const afterwards, so the switches
    // hold for the life of the process.
    static auto* diagnostics = new DiscoverPerfDiagnostics(
        configuration(VistrelPerformanceIsolation::parseModes(VistrelPerformanceIsolation::modeText()),
                      VistrelPerformanceIsolation::modeText()),
        Clock::system());
    return *diagnostics;
}

DiscoverPerfDiagnostics::Configuration DiscoverPerfDiagnostics::configuration(const QStringList& modes,
                                                                              const QString& modeText)
{
    const auto on = [&modes](const char* word) {
        return VistrelPerformanceIsolation::modeListContains(modes, QString::fromLatin1(word));
    };
    Configuration configuration;
    configuration.isStressEnabled = on("stressDiscoverShelves");
    // Stress mode turns the diagnostics on by itself. The three switches below do not: a list with
    // only "nonLazyDiscoverShelves" leaves enabled false.
    configuration.enabled = on("diagnoseDiscover") || configuration.isStressEnabled;
    configuration.modeText = modeText;
    configuration.nonLazyShelves = on("nonLazyDiscoverShelves");
    configuration.noShelfControlsPreference = on("noDiscoverShelfControlsPreference");
    configuration.noShelfScrollPosition = on("noDiscoverShelfScrollPosition");
    return configuration;
}

DiscoverPerfDiagnostics::DiscoverPerfDiagnostics(const Configuration& configuration, Clock& clock,
                                                 std::function<void(const QString&)> write)
    : configuration_(configuration), clock_(clock), write_(std::move(write)),
      lastMainTick_(clock.monotonicMilliseconds())
{
}

// Defined here because the header only forward-declares ScheduledCall, and destroying a unique_ptr
// needs the complete type.
DiscoverPerfDiagnostics::~DiscoverPerfDiagnostics() = default;

void DiscoverPerfDiagnostics::start()
{
    if (!configuration_.enabled) {
        return;
    }
    {
        QMutexLocker locker(&lock_);
        // A second start() must not begin another timer chain: two chains would share
        // lastMainTick_ and spoil each other's lag.
        if (monitorStarted_) {
            return;
        }
        monitorStarted_ = true;
        // Restarts the measurement, so that time between construction and start() is not taken for
        // lag. Constructed at 0 and started at 5000, the first tick at 5100 gives 0 and not 5000.
        lastMainTick_ = clock_.monotonicMilliseconds();
    }
    // Logged after the lock is released, since the writer may call back into methods that take it.
    log(QStringLiteral("started mode=") + configuration_.modeText);
    monitorStep();
}

// Schedules a single call that ticks and then schedules the next one, so the chain goes on until
// the object is gone.
void DiscoverPerfDiagnostics::monitorStep()
{
    monitorCall_ = clock_.schedule(monitorInterval, &context_, [this] {
        tick(clock_.monotonicMilliseconds());
        monitorStep();
    });
}

void DiscoverPerfDiagnostics::tick(qint64 nowMilliseconds)
{
    if (!configuration_.enabled) {
        return;
    }
    QMutexLocker locker(&lock_);
    // Whole milliseconds, so that the thresholds compare exactly.
    const double lag = double(std::max<qint64>(0, nowMilliseconds - lastMainTick_ - monitorInterval));
    counters_.maxMainLagMS = std::max(counters_.maxMainLagMS, lag);
    if (lag >= 250) {
        ++counters_.stallsOver250MS;
    }
    // Not exclusive with the test above: a lag of 1200 raises both stall counters.
    if (lag >= 1000) {
        ++counters_.stallsOver1000MS;
    }
    lastMainTick_ = nowMilliseconds;
    // Each tick asks for a summary, so a running monitor produces lines even when no view reports
    // anything.
    scheduleSummary();
}

// Takes no lock itself, because the caller already holds it and locking again would deadlock.
void DiscoverPerfDiagnostics::recordBodyPass(BodyPassKind kind)
{
    switch (kind) {
    case BodyPassKind::discover:
        ++counters_.discoverBodyPasses;
        break;
    case BodyPassKind::section:
        ++counters_.sectionBodyPasses;
        break;
    case BodyPassKind::shelfCell:
        ++counters_.shelfCellBodyPasses;
        break;
    }
    scheduleSummary();
}

// Runs `change` with the lock held, so it must stay short and must not call record() or
// summaryLine().
void DiscoverPerfDiagnostics::record(const std::function<void(Counters&)>& change)
{
    if (!configuration_.enabled) {
        return;
    }
    QMutexLocker locker(&lock_);
    change(counters_);
    scheduleSummary();
}

void DiscoverPerfDiagnostics::recordHeroProgressChange()
{
    record([](Counters& counters) { ++counters.heroProgressChanges; });
}

void DiscoverPerfDiagnostics::recordHeroEngagementChange()
{
    record([](Counters& counters) { ++counters.heroEngagementChanges; });
}

void DiscoverPerfDiagnostics::recordShelfScrollPositionChange()
{
    record([](Counters& counters) { ++counters.shelfScrollPositionChanges; });
}

void DiscoverPerfDiagnostics::recordShelfScrollPositionWriteSuppressed()
{
    record([](Counters& counters) { ++counters.shelfScrollPositionWritesSuppressed; });
}

void DiscoverPerfDiagnostics::recordShelfGeometryChange()
{
    record([](Counters& counters) { ++counters.shelfGeometryChanges; });
}

void DiscoverPerfDiagnostics::recordShelfControlFrameUpdate()
{
    record([](Counters& counters) { ++counters.shelfControlFrameUpdates; });
}

void DiscoverPerfDiagnostics::recordStressCommand()
{
    record([](Counters& counters) { ++counters.stressCommands; });
}

void DiscoverPerfDiagnostics::recordShelfNavigationCommand(bool moved)
{
    record([moved](Counters& counters) {
        ++counters.shelfNavigationCommands;
        // Moves are a subset of commands; the difference is the number of commands that moved
        // nothing.
        if (moved) {
            ++counters.shelfNavigationMoves;
        }
    });
}

void DiscoverPerfDiagnostics::scheduleSummary()
{
    // One pending summary serves the whole window: the first event after a summary starts the two
    // seconds, and later ones join it.
    if (summaryScheduled_) {
        return;
    }
    summaryScheduled_ = true;
    summaryCall_ = clock_.schedule(summaryInterval, &context_, [this] { emitSummary(); });
}

void DiscoverPerfDiagnostics::emitSummary()
{
    if (!configuration_.enabled) {
        return;
    }
    QString line;
    {
        QMutexLocker locker(&lock_);
        line = summaryLineLocked();
        // Line, reset and flag change under one lock, so an event from another thread falls wholly
        // in this window or in the next, where it schedules a new summary.
        counters_ = Counters();
        summaryScheduled_ = false;
    }
    // Outside the lock, for the same reason as in start().
    log(line);
}

QString DiscoverPerfDiagnostics::summaryLine() const
{
    QMutexLocker locker(&lock_);
    return summaryLineLocked();
}

// Expects the lock to be held. The first three fields come from the configuration, so that each
// line tells which shelf variant its numbers belong to.
QString DiscoverPerfDiagnostics::summaryLineLocked() const
{
    const Counters& c = counters_;
    const auto number = [](qint64 value) { return QString::number(value); };
    return QStringLiteral("summary: shelfLayout=") +
           (configuration_.nonLazyShelves ? QStringLiteral("nonLazy") : QStringLiteral("lazy")) +
           QStringLiteral(" shelfControls=") +
           (configuration_.noShelfControlsPreference ? QStringLiteral("disabled") : QStringLiteral("state")) +
           QStringLiteral(" shelfScrollPosition=") +
           (configuration_.noShelfScrollPosition ? QStringLiteral("disabled") : QStringLiteral("reader")) +
           QStringLiteral(" mainMaxLagMS=") + QString::asprintf("%.1f", c.maxMainLagMS) +
           QStringLiteral(" stallsOver250MS=") + number(c.stallsOver250MS) +
           QStringLiteral(" stallsOver1000MS=") + number(c.stallsOver1000MS) +
           QStringLiteral(" discoverBodyPasses=") + number(c.discoverBodyPasses) +
           QStringLiteral(" sectionBodyPasses=") + number(c.sectionBodyPasses) +
           QStringLiteral(" shelfCellBodyPasses=") + number(c.shelfCellBodyPasses) +
           QStringLiteral(" heroProgressChanges=") + number(c.heroProgressChanges) +
           QStringLiteral(" heroEngagementChanges=") + number(c.heroEngagementChanges) +
           QStringLiteral(" shelfScrollPositionChanges=") + number(c.shelfScrollPositionChanges) +
           QStringLiteral(" shelfScrollPositionWritesSuppressed=") +
           number(c.shelfScrollPositionWritesSuppressed) + QStringLiteral(" shelfGeometryChanges=") +
           number(c.shelfGeometryChanges) + QStringLiteral(" shelfControlFrameUpdates=") +
           number(c.shelfControlFrameUpdates) + QStringLiteral(" stressCommands=") +
           number(c.stressCommands) + QStringLiteral(" shelfNavigationCommands=") +
           number(c.shelfNavigationCommands) + QStringLiteral(" shelfNavigationMoves=") +
           number(c.shelfNavigationMoves);
}

void DiscoverPerfDiagnostics::log(const QString& message)
{
    const QString line = QStringLiteral("[DiscoverPerfDiagnostics] ") + message;
    // A given writer replaces both default outputs. The enabled flag is not tested here, so a
    // direct call writes even when the diagnostics are off.
    if (write_) {
        write_(line);
        return;
    }
    StandardOutput::print(line);
    AppLogger::info(line);
}
