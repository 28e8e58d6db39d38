#include "DebugViewStyle.h"

#include <gtest/gtest.h>
#include <limits>

using namespace DebugViewStyle;

TEST(DebugViewStyle, DaemonStatusLabelsAndColours)
{
    const QList<std::tuple<DaemonStatus, const char*, const char*>> cases{
        {DaemonStatus::loading, "Loading", "blue"},
        {DaemonStatus::notRegistered, "Not Registered", "red"},
        {DaemonStatus::insecure, "Insecure", "yellow"},
        {DaemonStatus::requiresApproval, "Needs Approval", "orange"},
        {DaemonStatus::notFound, "Not Found", "red"},
        {DaemonStatus::connected, "Connected", "green"},
    };
    for (const auto& [status, label, color] : cases) {
        EXPECT_EQ(daemonStatusLabel(status), QString::fromLatin1(label));
        EXPECT_EQ(daemonStatusColor(status), QString::fromLatin1(color));
    }
}

TEST(DebugViewStyle, OrchestratorStatesMatchExactlyAndPlaybackStatesIgnoreCase)
{
    const QList<std::pair<const char*, const char*>> orchestrator{
        {"idle", "secondary"}, {"preparing", "orange"}, {"active", "green"},  {"transitioning", "blue"},
        {"error", "red"},      {"Active", "primary"},   {"other", "primary"},
    };
    for (const auto& [state, color] : orchestrator) {
        EXPECT_EQ(orchestratorStateColor(QString::fromLatin1(state)), QString::fromLatin1(color)) << state;
    }
    const QList<std::pair<const char*, const char*>> playback{
        {"playing", "green"}, {"PLAYING", "green"}, {"Paused", "orange"},
        {"Stopped", "red"},   {"loading", "gray"},  {"", "gray"},
    };
    for (const auto& [state, color] : playback) {
        EXPECT_EQ(stateColor(QString::fromLatin1(state)), QString::fromLatin1(color)) << state;
    }
    EXPECT_EQ(capitalized(QStringLiteral("active")), QStringLiteral("Active"));
    EXPECT_EQ(capitalized(QStringLiteral("sOME state")), QStringLiteral("Some State"));
}

TEST(DebugViewStyle, FramesTruncateTowardZero)
{
    EXPECT_EQ(frameText(QRectF(-1440.5, 0.9, 1919.7, 1080)), QStringLiteral("1919×1080 at (-1440, 0)"));
    EXPECT_EQ(sizeText(QRectF(0, 0, 2560, 1440)), QStringLiteral("2560×1440"));
    EXPECT_EQ(sizeText(QRectF(0, 0, std::numeric_limits<double>::infinity(), 1e300)), QStringLiteral("?×?"));
}
