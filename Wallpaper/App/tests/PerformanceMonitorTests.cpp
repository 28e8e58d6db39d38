#include "PerformanceMonitor.h"

#include <gtest/gtest.h>
#include <limits>

TEST(PerformanceMonitor, FirstReadingHasNoPercentageThenOneOfOneCore)
{
    double now = 10;
    double cpu = 1;
    PerformanceMonitor monitor({[&] { return now; }, [&] { return std::optional<double>(cpu); },
                                [] { return std::optional<quint64>(64 * 1024 * 1024); }});
    PerformanceMonitor::Reading first = monitor.measure();
    EXPECT_FALSE(first.cpuPercentage);
    EXPECT_EQ(first.memoryFootprintBytes, 64u * 1024 * 1024);

    now = 11;
    cpu = 2.5; // one and a half cores for a second
    EXPECT_DOUBLE_EQ(*monitor.measure().cpuPercentage, 150.0);
    // No time passed, or the CPU time went back: none, and never below zero.
    EXPECT_FALSE(monitor.measure().cpuPercentage);
    now = 12;
    cpu = 1;
    EXPECT_DOUBLE_EQ(*monitor.measure().cpuPercentage, 0.0);

    monitor.reset();
    now = 13;
    EXPECT_FALSE(monitor.measure().cpuPercentage);
}

TEST(PerformanceMonitor, TextsOfTheMenuLines)
{
    EXPECT_EQ(PerformanceMonitor::cpuText(std::nullopt), QStringLiteral("--"));
    EXPECT_EQ(PerformanceMonitor::cpuText(12.34), QStringLiteral("12.3%"));
    EXPECT_EQ(PerformanceMonitor::cpuText(99.94), QStringLiteral("99.9%"));
    EXPECT_EQ(PerformanceMonitor::cpuText(100.0), QStringLiteral("100%"));
    EXPECT_EQ(PerformanceMonitor::cpuText(187.6), QStringLiteral("188%"));
    EXPECT_EQ(PerformanceMonitor::memoryText(std::nullopt), QStringLiteral("--"));
    EXPECT_EQ(PerformanceMonitor::memoryText(412ull * 1024 * 1024 + 512 * 1024), QStringLiteral("412.5 MB"));
    EXPECT_EQ(PerformanceMonitor::memoryText(1280ull * 1024 * 1024), QStringLiteral("1.25 GB"));
    EXPECT_EQ(PerformanceMonitor::memoryText(std::numeric_limits<quint64>::max()),
              PerformanceMonitor::memoryText(quint64(std::numeric_limits<qint64>::max())));
}

TEST(PerformanceMonitor, ReadsTheProcessFiles)
{
    // The command name may hold spaces and parentheses.
    const QByteArray stat =
        "4242 (Vistrel (x) Wall) S 1 4242 4242 0 -1 4194560 100 0 0 0 250 50 0 0 20 0 4 0";
    EXPECT_EQ(PerformanceMonitor::cpuTimeFromStat(stat, 100), 3.0);
    EXPECT_FALSE(PerformanceMonitor::cpuTimeFromStat("garbage", 100));
    const QByteArray rollup = "55d0-7ffd ---p 00000000 00:00 0 [rollup]\nRss: 9000 kB\nPss: 8000 kB\n"
                              "Pss_Anon: 6000 kB\nSwap: 0 kB\nSwapPss: 24 kB\n";
    EXPECT_EQ(PerformanceMonitor::footprintFromSmapsRollup(rollup), (8000u + 24u) * 1024u);
    EXPECT_FALSE(PerformanceMonitor::footprintFromSmapsRollup(""));

    const PerformanceMonitor::Source system = PerformanceMonitor::systemSource();
    EXPECT_TRUE(system.cpuTime());
    EXPECT_GT(system.memoryFootprint().value_or(0), 0u);
}
