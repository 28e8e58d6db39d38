#include "ItemAnimations.h"
#include "SteppingAnimationDriver.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

class ItemAnimationsTest : public ::testing::Test {
protected:
    ItemAnimationsTest()
    {
        container.setSize({300, 200});
        item.setParentItem(&container);
        item.setSize({300, 200});
    }
    SteppingAnimationDriver driver;
    QQuickItem container;
    QQuickItem item;
    int completions = 0;
    std::function<void()> count()
    {
        return [this] { ++completions; };
    }
};

} // namespace

TEST_F(ItemAnimationsTest, AskingForTheCurrentVisibilityDoesNothing)
{
    ItemAnimations::setVisible(item, true, 200, count());
    driver.step(300);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(item.isVisible());
}

TEST_F(ItemAnimationsTest, AShowDuringAHideWins)
{
    ItemAnimations::setVisible(item, false, 200, count());
    driver.step(100);
    EXPECT_GT(item.opacity(), 0.0);
    EXPECT_LT(item.opacity(), 1.0);
    item.setVisible(false);
    ItemAnimations::setVisible(item, true, 200, count());
    driver.step(300);
    EXPECT_EQ(completions, 2) << "the hide was cut short and the show ended";
    EXPECT_TRUE(item.isVisible());
    EXPECT_EQ(item.opacity(), 1.0);

    ItemAnimations::setVisible(item, false, 200, count());
    driver.step(300);
    EXPECT_FALSE(item.isVisible());
    EXPECT_EQ(item.opacity(), 0.0);
}

TEST_F(ItemAnimationsTest, ATransitionSlidesOutThenFadesIn)
{
    QQuickItem incoming;
    incoming.setSize({100, 50});
    ItemAnimations::transition(container, item, incoming, ItemAnimations::LayoutConstraint::center, true,
                               200);
    driver.step(100);
    EXPECT_LT(item.x(), 0);
    EXPECT_EQ(incoming.parentItem(), nullptr) << "the incoming item waits for the outgoing one";
    driver.step(120);
    EXPECT_EQ(item.x(), -300);
    EXPECT_EQ(item.parentItem(), nullptr);
    EXPECT_EQ(incoming.parentItem(), &container);
    EXPECT_EQ(incoming.position(), QPointF(100, 75));
    EXPECT_LT(incoming.opacity(), 1.0);
    driver.step(220);
    EXPECT_EQ(incoming.opacity(), 1.0);
}

TEST_F(ItemAnimationsTest, FadeOutAndRemove)
{
    ItemAnimations::fadeOutAndRemove(item, count());
    driver.step(250);
    EXPECT_EQ(item.parentItem(), nullptr);
    EXPECT_EQ(completions, 1);
    ItemAnimations::disableImplicitAnimations(item);
    item.setX(40);
    EXPECT_EQ(item.x(), 40) << "changes take effect at once";
}
