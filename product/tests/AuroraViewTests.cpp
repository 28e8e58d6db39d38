#include "AuroraSpring.h"
#include "AuroraViewCoordinator.h"
#include "ManualClock.h"
#include "NSAuroraView.h"

#include <QQuickWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(AuroraSpring, ScalesWithTheSpeed)
{
    struct Case {
        double speed, mass, damping, duration;
    };
    for (const Case& c : {Case{0.5, 20, 60, 2}, Case{2, 5, 15, 0.5}, Case{0.1, 100, 300, 10}}) {
        const AuroraSpring spring = AuroraSpring::forSpeed(c.speed);
        EXPECT_DOUBLE_EQ(spring.mass, c.mass) << c.speed;
        EXPECT_DOUBLE_EQ(spring.damping, c.damping) << c.speed;
        EXPECT_DOUBLE_EQ(spring.stiffness, 100) << c.speed;
        EXPECT_DOUBLE_EQ(spring.duration, c.duration) << c.speed;
    }
}

TEST(AuroraSpring, StartsAtRestApproachesTheTargetAndStaysWithinItsEnvelope)
{
    // Under-damped (speed 2), near critical and over-damped (speed 0.1) springs alike.
    for (const double speed : {2.0, 0.5, 0.225, 0.1}) {
        const AuroraSpring spring = AuroraSpring::forSpeed(speed);
        EXPECT_DOUBLE_EQ(spring.remaining(0), 1) << speed;
        // From rest: the first millisecond moves almost nothing.
        EXPECT_GT(spring.remaining(0.001), 0.999) << speed;
        double previous = 1;
        for (int step = 1; step <= 200; ++step) {
            const double t = spring.duration * step / 200;
            const double now = spring.remaining(t);
            EXPECT_LE(std::abs(now), spring.envelope(t) + 1e-12) << speed << " at " << t;
            EXPECT_LT(std::abs(now - previous), 0.2) << "no jump at " << t;
            previous = now;
        }
        EXPECT_LT(std::abs(spring.remaining(spring.duration)), 0.35) << speed;
        // Past its duration the spring holds where it was cut off.
        EXPECT_DOUBLE_EQ(spring.remaining(spring.duration * 3), spring.remaining(spring.duration));
    }
}

// A view in a shown offscreen window, on a manual clock, with places drawn from a script.
class AuroraViewTest : public ::testing::Test {
protected:
    AuroraViewTest()
    {
        window.resize(800, 400);
        view = new NSAuroraView(window.contentItem());
        view->setSize(QSizeF(800, 400));
        view->setClock(clock);
        view->setRandomSource([this] { return places.isEmpty() ? 0.5 : places.takeFirst(); });
    }

    void show()
    {
        window.show();
    }

    QList<double> places;
    ManualClock clock;
    QQuickWindow window;
    NSAuroraView* view = nullptr;
};

TEST_F(AuroraViewTest, StepsEveryIntervalOnlyWhileShownAndAPositiveSpeedKeepsTheOldOne)
{
    places = {0.1, 0.9};
    view->initialise({Qt::red}, 0);
    show();
    EXPECT_FALSE(view->isStepping()) << "no steps at speed 0";
    clock.advance(5000);
    EXPECT_EQ(view->bandPositions(), QList<double>{0.1});

    view->updateSpeed(2);
    EXPECT_TRUE(view->isStepping());
    clock.advance(499);
    EXPECT_EQ(view->bandPositions(), QList<double>{0.1}) << "the first step comes one interval later";
    clock.advance(1);
    clock.advance(250);
    const double moving = view->bandPositions().first();
    EXPECT_GT(moving, 0.1);
    EXPECT_LT(moving, 0.9);

    for (const double ignored : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        view->updateSpeed(ignored);
        EXPECT_DOUBLE_EQ(view->speed(), 2) << ignored;
    }
    EXPECT_EQ(NSAuroraView::stepInterval(100), 16) << "intervals below 16 ms run at 16 ms";

    // Hidden, it stops where it is seen; shown again, it goes on from there.
    view->setVisible(false);
    EXPECT_FALSE(view->isStepping());
    const double frozen = view->bandPositions().first();
    clock.advance(3000);
    EXPECT_DOUBLE_EQ(view->bandPositions().first(), frozen);
    view->setVisible(true);
    EXPECT_TRUE(view->isStepping());
    view->setParentItem(nullptr);
    EXPECT_FALSE(view->isStepping()) << "no steps without a window";
    EXPECT_DOUBLE_EQ(view->contentsScale(), 2.0);
    delete view;
}

TEST_F(AuroraViewTest, SpotsKeepTheirBandsInPlace)
{
    places = {0.2, 0.4, 0.6};
    view->initialise({Qt::red, Qt::green, Qt::blue}, 0);
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.2, 0.4, 0.6}));

    view->updateSpots({Qt::yellow});
    EXPECT_EQ(view->spots(), QList<QColor>{QColor(Qt::yellow)}) << "a kept band takes its place's new colour";
    EXPECT_EQ(view->bandPositions(), QList<double>{0.2});

    places = {0.8};
    view->updateSpots({Qt::yellow, Qt::cyan});
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.2, 0.8})) << "a new band is appended at a random place";

    places = {0.3, 0.7};
    view->updateSpots({Qt::red, Qt::cyan}, true);
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.3, 0.7})) << "replacing makes every band new";

    view->updateSpots({});
    EXPECT_TRUE(view->bandPositions().isEmpty());
    view->animate();
    EXPECT_TRUE(view->bandPositions().isEmpty());
}

TEST_F(AuroraViewTest, TheCoordinatorPassesOnlyChanges)
{
    show();
    AuroraViewCoordinator coordinator;
    coordinator.setSpots({Qt::red, Qt::blue});
    coordinator.setSpeed(1);
    places = {0.25, 0.75};
    coordinator.setView(view);
    coordinator.componentComplete();
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.25, 0.75}));
    EXPECT_DOUBLE_EQ(view->speed(), 1);

    places = {0.5};
    coordinator.setSpots({Qt::red, Qt::blue}); // equal: no band is touched
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.25, 0.75}));
    EXPECT_EQ(places.size(), 1);

    // 0 is remembered by the coordinator only: the view goes on at 1 step a second.
    clock.advance(600);
    coordinator.setSpeed(0);
    EXPECT_DOUBLE_EQ(view->speed(), 1);
    clock.advance(500);
    EXPECT_NE(view->bandPositions().first(), 0.25) << "the step after one second still came";

    // An equal speed does not restart the steps; a new positive one does, at its own interval.
    coordinator.setSpeed(4);
    places = {0.0, 1.0};
    clock.advance(249);
    coordinator.setSpeed(4);
    clock.advance(1);
    EXPECT_TRUE(places.isEmpty()) << "the step came 250 ms after the change, not after the repeat";

    coordinator.setProperty("replacesBands", true);
    places = {0.1, 0.2, 0.3};
    coordinator.setSpots({Qt::green, Qt::blue, Qt::red});
    EXPECT_EQ(view->bandPositions(), (QList<double>{0.1, 0.2, 0.3}));
}

} // namespace
