#include "ManualClock.h"
#include "StatusOverlay.h"
#include "SteppingAnimationDriver.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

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

// The card on Qt's animation clock stepped by hand: in from 0.8 with a fade and out to 0.9 with a fade,
// each over 0.3 s on an ease-in-out curve.
TEST(StatusOverlayView, TheCardComesInFromPointEightAndLeavesToPointNineWithAFade)
{
    SteppingAnimationDriver steps;
    ManualClock clock;
    StatusOverlay overlay(clock);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Vistrel.UI\nStatusOverlayView {}", QUrl());
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("viewModel"), QVariant::fromValue(&overlay)}}));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    auto* card = view->findChild<QQuickItem*>(QStringLiteral("statusCard"));
    ASSERT_NE(card, nullptr);

    // Half-way the scale lies between the bounds and the fade is under way; then the change ends.
    const auto halfWayThenEnd = [&](double lowest, double highest) {
        steps.step(150);
        EXPECT_GT(card->scale(), lowest);
        EXPECT_LT(card->scale(), highest);
        EXPECT_GT(card->opacity(), 0.2);
        EXPECT_LT(card->opacity(), 0.8);
        steps.step(200);
    };

    overlay.show(QStringLiteral("paperplane"), std::nullopt, QStringLiteral("Saved"), Style::success, false);
    halfWayThenEnd(0.84, 0.93); // from 0.8
    EXPECT_EQ(card->scale(), 1.0);
    EXPECT_EQ(card->opacity(), 1.0);
    EXPECT_TRUE(view->property("settled").toBool());

    overlay.dismiss();
    halfWayThenEnd(0.92, 0.98); // to 0.9
    EXPECT_EQ(card->scale(), 0.9);
    EXPECT_EQ(card->opacity(), 0.0);
    EXPECT_FALSE(view->property("visible").toBool());
}
