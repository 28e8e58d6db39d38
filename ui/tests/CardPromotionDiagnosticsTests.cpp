#include "CardPromotionDiagnostics.h"
#include "ManualClock.h"

#include <QMutexLocker>
#include <gtest/gtest.h>

namespace {

class DiagnosticsTest : public testing::Test {
protected:
    ManualClock clock;
    QStringList lines;
    CardPromotionDiagnostics diagnostics{true, clock, [this](const QString& line) { lines << line; }};

    void countHostPass() { diagnostics.recordHostPass(QStringLiteral("grid"), false, true, false); }
};

TEST_F(DiagnosticsTest, OneSummaryASecondAfterABurstCarriesEveryEvent)
{
    for (int event = 0; event < 1000; ++event) {
        countHostPass();
        if (event % 100 == 99) {
            clock.advance(1);
        }
    }
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(989);
    EXPECT_TRUE(lines.isEmpty());
    clock.advance(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), "[CardPromotionDiagnostics] summary: hostPasses=1000 scrollingHostPasses=0 "
                             "trackingHostPasses=1000 scrollingTrackingHostPasses=0 hostResolutionSamples=0 "
                             "sourceUpdates=0 publishedSnapshots=0 skippedPublishes=0 trackingViewUpdates=0 "
                             "framePreferenceReductions=0 framePreferenceEntries=0 framePreferenceMaxTotal=0 "
                             "scrollingFramePreferenceReductions=0 scrollingFramePreferenceEntries=0 "
                             "payloadPreferenceReductions=0 payloadPreferenceEntries=0 "
                             "payloadPreferenceMaxTotal=0 scrollingPayloadPreferenceReductions=0 "
                             "scrollingPayloadPreferenceEntries=0 stateWrites=0 scrollExits=0 "
                             "suppressedTrackingCallbacks=0 violations=0");
    EXPECT_EQ(diagnostics.counters, CardPromotionDiagnostics::Counters{});
}

TEST_F(DiagnosticsTest, ASummaryOfNothingWatchedResetsNothing)
{
    {
        QMutexLocker locker(&diagnostics.lock);
        diagnostics.counters.violations = 2;
        diagnostics.counters.framePreferenceMaxTotal = 7;
        diagnostics.scheduleSummary();
    }
    clock.advance(1000);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(diagnostics.counters.violations, 2);
    EXPECT_EQ(diagnostics.counters.framePreferenceMaxTotal, 7);
    // The next event schedules a summary again.
    countHostPass();
    clock.advance(1000);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(" violations=2"));
}

TEST_F(DiagnosticsTest, ReductionsAreCountedPerKindAndTheLargestTotalStartsAgainAfterASummary)
{
    {
        QMutexLocker locker(&diagnostics.lock);
        diagnostics.recordPreferenceReduction(QStringLiteral("frame"), 1, 5, false);
        diagnostics.recordPreferenceReduction(QStringLiteral("frame"), 2, 3, true);
        diagnostics.recordPreferenceReduction(QStringLiteral("payload"), 4, 4, true);
        diagnostics.recordPreferenceReduction(QStringLiteral("other"), 9, 9, true);
    }
    const CardPromotionDiagnostics::Counters& c = diagnostics.counters;
    EXPECT_EQ(c.framePreferenceReductions, 2);
    EXPECT_EQ(c.framePreferenceEntries, 3);
    EXPECT_EQ(c.framePreferenceMaxTotal, 5);
    EXPECT_EQ(c.scrollingFramePreferenceReductions, 1);
    EXPECT_EQ(c.scrollingFramePreferenceEntries, 2);
    EXPECT_EQ(c.payloadPreferenceReductions, 1);
    EXPECT_EQ(c.scrollingPayloadPreferenceEntries, 4);
    clock.advance(1000);
    EXPECT_EQ(c.framePreferenceMaxTotal, 0);
}

TEST_F(DiagnosticsTest, TheDetailThrottleNeedsANewSignatureAndTheInterval)
{
    QMutexLocker locker(&diagnostics.lock);
    struct Row {
        qint64 advance;
        const char* signature;
        bool logs;
    };
    for (const Row& row : {Row{0, "a", true}, Row{5000, "a", false}, Row{0, "b", true}, Row{100, "c", false},
                           Row{100, "c", true}, Row{0, "d", false}}) {
        clock.advance(row.advance);
        EXPECT_EQ(
            diagnostics.shouldLogDetail(QStringLiteral("key"), QString::fromLatin1(row.signature), 0.15),
            row.logs)
            << row.signature << " at " << clock.monotonicMilliseconds();
    }
    EXPECT_TRUE(diagnostics.shouldLogDetail(QStringLiteral("other"), QStringLiteral("c"), 0.15));
}

TEST_F(DiagnosticsTest, ViolationsAreWritesOfTheActiveCardOrLocationAndTrackingWhileScrolling)
{
    struct Row {
        const char* field;
        bool isScrolling;
        const char* line;
    };
    for (const Row& row : {Row{"promotedIDs", true, nullptr}, Row{"active", false, nullptr},
                           Row{"active", true, "grid VIOLATION: active state write while scrolling"},
                           Row{"location", true, "grid VIOLATION: location state write while scrolling"}}) {
        lines.clear();
        diagnostics.recordStateWrite(QStringLiteral("grid"), QString::fromLatin1(row.field), row.isScrolling);
        EXPECT_EQ(lines, row.line ? QStringList{QStringLiteral("[CardPromotionDiagnostics] ") + row.line}
                                  : QStringList{})
            << row.field;
    }
    EXPECT_EQ(diagnostics.counters.stateWrites, 4);
    lines.clear();
    diagnostics.recordHostPass(QStringLiteral("grid"), true, true, true);
    EXPECT_EQ(lines,
              QStringList{"[CardPromotionDiagnostics] grid VIOLATION: tracking enabled while scrolling "
                          "active=true"});
    EXPECT_EQ(diagnostics.counters.violations, 3);
    EXPECT_EQ(diagnostics.counters.scrollingTrackingHostPasses, 1);
}

TEST_F(DiagnosticsTest, ACancelledExitIsWrittenOncePerHostAndCard)
{
    QMutexLocker locker(&diagnostics.lock);
    EXPECT_EQ(diagnostics.recordCancelExit(QStringLiteral("grid"), QStringLiteral("A")),
              "grid cancelExit id=A");
    EXPECT_FALSE(diagnostics.recordCancelExit(QStringLiteral("grid"), QStringLiteral("A")));
    EXPECT_TRUE(diagnostics.recordCancelExit(QStringLiteral("shelf"), QStringLiteral("A")));
}

TEST(CardPromotionDiagnostics, DescribesFramesWithOneDecimal)
{
    EXPECT_EQ(CardPromotionDiagnostics::describeFrame(QRectF(1.24, 2, 100, 50.06)),
              "x=1.2 y=2.0 w=100.0 h=50.1");
}

TEST(CardPromotionDiagnostics, OffCountsAndSchedulesNothing)
{
    ManualClock clock;
    QStringList lines;
    CardPromotionDiagnostics diagnostics(false, clock, [&](const QString& line) { lines << line; });
    diagnostics.recordHostPass(QStringLiteral("grid"), true, true, true);
    diagnostics.recordStateWrite(QStringLiteral("grid"), QStringLiteral("active"), true);
    diagnostics.count(&CardPromotionDiagnostics::Counters::scrollExits);
    EXPECT_EQ(diagnostics.counters, CardPromotionDiagnostics::Counters{});
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
