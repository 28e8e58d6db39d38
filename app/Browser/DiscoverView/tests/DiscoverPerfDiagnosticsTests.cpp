/*
 * Drives the diagnostics with a hand-moved clock and checks the text lines they emit. The fixture
 * collects each line through a callback, so a test either advances the clock and looks at what
 * arrived, or calls tick and reads summaryLine directly. Timed output needs both an enabled
 * configuration and a call to start, while summaryLine answers without either.
 */
#include "DiscoverPerfDiagnostics.h"
#include "ManualClock.h"
#include "VistrelPerformanceIsolation.h"

#include <gtest/gtest.h>

namespace {

struct Diagnostics {
    explicit Diagnostics(bool enabled = true)
        : diagnostics({enabled, false, QStringLiteral("diagnoseDiscover,plainShelves")}, clock,
                      [this](const QString& line) { lines.append(line); })
    {
    }
    // Members are built in declaration order, so the clock and the list exist before the
    // diagnostics that use them and are destroyed after them. The callback captures this, so a
    // copied fixture would go on writing to the first one's list.
    ManualClock clock;
    QStringList lines;
    DiscoverPerfDiagnostics diagnostics;
};

} // namespace

TEST(DiscoverPerfDiagnostics, TicksMeasureTheLagBeyondTheirPeriod)
{
    struct Case {
        qint64 after;
        QString lag;
        qint64 over250;
        qint64 over1000;
    };
    // Lag is the elapsed time less a period of 100 ms, and not below zero: 400 gives 300.0, while
    // 90 gives 0.0 rather than -10. The rows 350 and 1100 land exactly on 250 and 1000 and still
    // count, so both limits are inclusive.
    const QList<Case> cases{{400, "300.0", 1, 0},
                            {1200, "1100.0", 1, 1},
                            {90, "0.0", 0, 0},
                            {350, "250.0", 1, 0},
                            {1100, "1000.0", 1, 1}};
    for (const Case& item : cases) {
        Diagnostics probe;
        probe.diagnostics.tick(item.after);
        const QString line = probe.diagnostics.summaryLine();
        EXPECT_TRUE(line.contains(QStringLiteral(" mainMaxLagMS=") + item.lag + QLatin1Char(' ')))
            << line.toStdString();
        // The closing space ends the number, so an expected count of 1 cannot be met by 10.
        EXPECT_TRUE(line.contains(QStringLiteral(" stallsOver250MS=%1 ").arg(item.over250)));
        EXPECT_TRUE(line.contains(QStringLiteral(" stallsOver1000MS=%1 ").arg(item.over1000)));
    }
}

TEST(DiscoverPerfDiagnostics, OneStartLineAndASummaryPerWindowThatStartsFromZero)
{
    Diagnostics probe;
    probe.diagnostics.start();
    // A repeated start must add no second start line; the count of two lines below depends on it.
    probe.diagnostics.start();
    // Both calls count as commands but only the true one as a move, hence 2 and 1 in the summary.
    probe.diagnostics.recordShelfNavigationCommand(true);
    probe.diagnostics.recordShelfNavigationCommand(false);
    probe.diagnostics.recordStressCommand();
    {
        // This recorder is called with the lock already held by the caller, unlike the other
        // recorders here. The inner scope releases it before the clock moves.
        QMutexLocker locker(&probe.diagnostics.lock());
        probe.diagnostics.recordBodyPass(DiscoverPerfDiagnostics::BodyPassKind::section);
    }
    probe.diagnostics.recordShelfScrollPositionWriteSuppressed();
    probe.clock.advance(DiscoverPerfDiagnostics::summaryInterval);
    ASSERT_EQ(probe.lines.size(), 2);
    EXPECT_EQ(probe.lines[0],
              QStringLiteral("[DiscoverPerfDiagnostics] started mode=diagnoseDiscover,plainShelves"));
    EXPECT_EQ(
        probe.lines[1],
        QStringLiteral("[DiscoverPerfDiagnostics] summary: shelfLayout=lazy shelfControls=state "
                       "shelfScrollPosition=reader mainMaxLagMS=0.0 stallsOver250MS=0 stallsOver1000MS=0 "
                       "discoverBodyPasses=0 sectionBodyPasses=1 shelfCellBodyPasses=0 heroProgressChanges=0 "
                       "heroEngagementChanges=0 shelfScrollPositionChanges=0 "
                       "shelfScrollPositionWritesSuppressed=1 shelfGeometryChanges=0 "
                       "shelfControlFrameUpdates=0 stressCommands=1 shelfNavigationCommands=2 "
                       "shelfNavigationMoves=1"));
    // The running monitor brings the next window, counted from zero.
    probe.clock.advance(DiscoverPerfDiagnostics::summaryInterval);
    ASSERT_EQ(probe.lines.size(), 3);
    EXPECT_TRUE(probe.lines[2].contains(QStringLiteral(" stressCommands=0 ")));
    EXPECT_TRUE(probe.lines[2].contains(QStringLiteral(" mainMaxLagMS=0.0 ")));
}

TEST(DiscoverPerfDiagnostics, OffOrIdleItWritesNothing)
{
    Diagnostics off(false);
    off.diagnostics.start();
    off.diagnostics.recordStressCommand();
    off.clock.advance(10000);
    EXPECT_TRUE(off.lines.isEmpty());

    Diagnostics idle;
    idle.clock.advance(10000);
    EXPECT_TRUE(idle.lines.isEmpty());
}

TEST(DiscoverPerfDiagnostics, TheModeWordsDecideDiagnosticsAndTheStressRun)
{
    struct Case {
        QString text;
        bool enabled;
        bool stress;
        QString layout;
    };
    // The stress word alone also turns diagnostics on, and the capital D in the second row does no
    // harm. The third row shows that the layout word works while diagnostics stay off.
    const QList<Case> cases{{"stressDiscoverShelves", true, true, "lazy"},
                            {"DiagnoseDiscover", true, false, "lazy"},
                            {"plainShelves nonLazyDiscoverShelves", false, false, "nonLazy"}};
    for (const Case& item : cases) {
        const auto configuration = DiscoverPerfDiagnostics::configuration(
            VistrelPerformanceIsolation::parseModes(item.text), item.text);
        EXPECT_EQ(configuration.enabled, item.enabled) << item.text.toStdString();
        EXPECT_EQ(configuration.isStressEnabled, item.stress);
        ManualClock clock;
        const DiscoverPerfDiagnostics diagnostics(configuration, clock, [](const QString&) {});
        EXPECT_TRUE(diagnostics.summaryLine().startsWith(QStringLiteral("summary: shelfLayout=") +
                                                         item.layout + " "));
    }
}
