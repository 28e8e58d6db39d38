#include "ManualClock.h"
#include "StatusOverlay.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using Style = StatusOverlay::StatusStyle;

TEST(StatusOverlay, ProgressIsClampedWhenShownAndKeptAsGivenWhenUpdatedUnlessNotFinite)
{
    ManualClock clock;
    StatusOverlay overlay(clock);
    const std::pair<std::optional<float>, std::optional<float>> cases[] = {
        {1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}, {0.5f, 0.5f}, {std::nullopt, std::nullopt}};
    for (const auto& [given, stored] : cases) {
        overlay.show(QStringLiteral("paperplane"), given, std::nullopt, Style::info, false);
        EXPECT_EQ(overlay.content()->progress, stored);
    }
    EXPECT_FALSE(overlay.hasProgress());
    const struct {
        float given;
        float stored;
        double bar;
        const char* text;
    } updates[] = {{1.5f, 1.5f, 1.0, "150%"},
                   {0.999f, 0.999f, 0.999, "99%"},
                   {-0.5f, -0.5f, 0.0, "-50%"},
                   {INFINITY, 0.0f, 0.0, "0%"},
                   {std::nanf(""), 0.0f, 0.0, "0%"}};
    for (const auto& update : updates) {
        SCOPED_TRACE(update.given);
        overlay.updateProgress(update.given);
        EXPECT_EQ(overlay.content()->progress, update.stored);
        EXPECT_FLOAT_EQ(float(overlay.progressValue()), float(update.bar));
        EXPECT_EQ(overlay.percentageText(), QString::fromLatin1(update.text));
    }
    EXPECT_EQ(overlay.content()->symbol, QStringLiteral("paperplane"));
}

TEST(StatusOverlay, EachTimedShowGetsItsOwnTwoAndAHalfSeconds)
{
    ManualClock clock;
    StatusOverlay overlay(clock);
    overlay.show(std::nullopt, std::nullopt, QStringLiteral("one"), Style::success, true);
    clock.advance(2000);
    overlay.show(std::nullopt, std::nullopt, QStringLiteral("two"), Style::error, true);
    clock.advance(2000);
    overlay.updateProgress(0.3f); // does not extend it
    ASSERT_TRUE(overlay.hasContent());
    clock.advance(500);
    EXPECT_FALSE(overlay.hasContent());

    // A held show after a timed one stays.
    overlay.show(std::nullopt, std::nullopt, QStringLiteral("timed"), Style::info, true);
    overlay.show(std::nullopt, std::nullopt, QStringLiteral("held"), Style::info, false);
    clock.advance(10000);
    EXPECT_EQ(overlay.messageText(), QStringLiteral("held"));

    QSignalSpy changes(&overlay, &StatusOverlay::contentChanged);
    overlay.dismiss();
    overlay.dismiss();
    overlay.updateProgress(0.5f);
    EXPECT_FALSE(overlay.hasContent());
    EXPECT_EQ(changes.size(), 2); // a dismiss of nothing still tells its observers
}

TEST(StatusOverlay, ACancellableShowOffersCancelOnceAndTheNextShowDropsIt)
{
    ManualClock clock;
    StatusOverlay overlay(clock);
    int cancelled = 0;
    overlay.show(QStringLiteral("gearshape"), 0.0f, QStringLiteral("Creating vistrel..."), Style::info, false,
                 [&] { ++cancelled; });
    EXPECT_TRUE(overlay.canCancel());
    overlay.updateProgress(0.4f);
    EXPECT_TRUE(overlay.canCancel()) << "progress keeps it";
    overlay.cancel();
    overlay.cancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(overlay.canCancel());

    overlay.show(QStringLiteral("gearshape"), 0.0f, QStringLiteral("Creating vistrel..."), Style::info, false,
                 [&] { ++cancelled; });
    overlay.show(QStringLiteral("xmark.circle.fill"), std::nullopt, QStringLiteral("Create cancelled"),
                 Style::error, true);
    EXPECT_FALSE(overlay.canCancel());
    overlay.cancel();
    EXPECT_EQ(cancelled, 1);
}
