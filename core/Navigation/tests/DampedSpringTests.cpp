#include "Animations.h"
#include "DampedSpring.h"

#include "SteppingAnimationDriver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The exact motion of an under-damped unit mass from rest at `from` towards 0.
double underDamped(double from, double response, double zeta, double t)
{
    const double omega = 2 * std::numbers::pi / response;
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return from * std::exp(-zeta * omega * t) *
           (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

class DampedSpringTest : public ::testing::Test {
protected:
    void run(int milliseconds) { driver.step(milliseconds); }
    SteppingAnimationDriver driver;
};

} // namespace

TEST_F(DampedSpringTest, ParametersFollowTheResponse)
{
    DampedSpring spring(Animations::standardSpring.response, Animations::standardSpring.dampingFraction);
    const double omega = 2 * std::numbers::pi / 0.3;
    EXPECT_DOUBLE_EQ(spring.angularFrequency(), omega);
    EXPECT_DOUBLE_EQ(spring.stiffness(), omega * omega);
    EXPECT_DOUBLE_EQ(spring.damping(), 2 * 0.7 * omega);
}

TEST_F(DampedSpringTest, FollowsTheExactMotionAndSettlesOnTheTarget)
{
    DampedSpring spring(0.3, 0.7);
    spring.setValue(100);
    spring.setTarget(0);
    run(160);
    ASSERT_GT(spring.currentTime(), 100);
    EXPECT_NEAR(spring.value(), underDamped(100, 0.3, 0.7, spring.currentTime() / 1000.0), 0.5);
    int settled = 0;
    QObject::connect(&spring, &DampedSpring::settled, [&] { ++settled; });
    run(3000);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(spring.value(), 0.0);
    EXPECT_EQ(spring.velocity(), 0.0);
    EXPECT_EQ(spring.state(), QAbstractAnimation::Stopped);
}

TEST_F(DampedSpringTest, ARetargetKeepsTheVelocity)
{
    DampedSpring spring(0.2, 0.9);
    spring.setValue(0);
    spring.setTarget(100);
    run(64);
    const double velocity = spring.velocity();
    ASSERT_GT(velocity, 0);
    spring.setTarget(-100);
    EXPECT_EQ(spring.velocity(), velocity);
    driver.step(1);
    EXPECT_GT(spring.velocity(), 0) << "still moving the old way one step later";
    run(3000);
    EXPECT_EQ(spring.value(), -100.0);
}

TEST_F(DampedSpringTest, ATargetAlreadyReachedDoesNotRun)
{
    DampedSpring spring;
    spring.setValue(5);
    spring.setTarget(5);
    EXPECT_EQ(spring.state(), QAbstractAnimation::Stopped);
}
