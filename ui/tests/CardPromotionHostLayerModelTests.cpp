#include "CardPromotionHostLayerModel.h"
#include "ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Key = CardPromotionKey;

Key key(const char* name)
{
    return Key::of(QString::fromLatin1(name));
}

class HostLayerModelTest : public testing::Test {
protected:
    ManualClock clock;
    CardPromotionHostLayerModel model{QStringLiteral("CardPromotion<QString>"), clock};
    QSignalSpy changes{&model, &CardPromotionHostLayerModel::changed};

    void hover(const char* name, QPointF location = {10, 10}, bool trackingEnabled = true,
               bool scrolling = false)
    {
        model.handleHoverChanged(name ? key(name) : Key(), name ? std::optional(location) : std::nullopt,
                                 trackingEnabled, scrolling);
    }
    QStringList promoted() const
    {
        QStringList ids;
        for (const Key& id : model.renderOrder()) {
            ids << id.description();
        }
        return ids;
    }
};

TEST_F(HostLayerModelTest, ACardEnteredBecomesActiveWithItsTransformOneTurnLater)
{
    QSignalSpy active(&model, &CardPromotionHostLayerModel::activeIDChanged);
    hover("A");
    EXPECT_EQ(model.activeID(), key("A"));
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(model.promotedIDs(), QSet<Key>{key("A")});
    EXPECT_FALSE(model.transformActiveID().isValid());
    clock.advance(0);
    EXPECT_EQ(model.transformActiveID(), key("A"));

    const int before = changes.count();
    hover("A", {10.3, 10.4});
    EXPECT_EQ(changes.count(), before) << "moves below half a point write nothing";
    hover("A", {10.5, 10});
    EXPECT_EQ(model.activeHoverLocation(), QPointF(10.5, 10));
}

TEST_F(HostLayerModelTest, TheCardLeftForAnotherExitsBelowIt)
{
    hover("A", {3, 4});
    hover("B");
    EXPECT_EQ(promoted(), (QStringList{"A", "B"}));
    EXPECT_EQ(model.hoverLocation(key("A")), QPointF(3, 4));
    clock.advance(260);
    EXPECT_EQ(promoted(), QStringList{"B"});
}

TEST_F(HostLayerModelTest, TheCardLeftForNoneStaysActiveWithItsTransformOffUntilItsExitEnds)
{
    hover("A");
    clock.advance(0);
    hover(nullptr);
    EXPECT_EQ(model.activeID(), key("A"));
    EXPECT_FALSE(model.transformActiveID().isValid());
    clock.advance(259);
    EXPECT_EQ(model.activeID(), key("A"));
    clock.advance(1);
    EXPECT_FALSE(model.activeID().isValid());
    EXPECT_FALSE(model.activeHoverLocation());
    EXPECT_TRUE(model.promotedIDs().isEmpty());
}

TEST_F(HostLayerModelTest, ReturningWithinTheExitTakesTheCardBack)
{
    hover("A");
    clock.advance(0);
    hover(nullptr);
    clock.advance(100);
    hover("A", {12, 12});
    clock.advance(0);
    EXPECT_EQ(model.transformActiveID(), key("A"));
    clock.advance(300);
    EXPECT_EQ(model.activeID(), key("A"));
    EXPECT_EQ(model.promotedIDs(), QSet<Key>{key("A")});
}

TEST_F(HostLayerModelTest, ScrollingExitsOnlyTheActiveCard)
{
    hover("A");
    hover("B");
    hover(nullptr);
    clock.advance(260);
    ASSERT_TRUE(model.promotedIDs().isEmpty());

    // B exits while nothing is active: a scroll start leaves it alone.
    hover("B");
    clock.advance(0);
    model.scrollingChanged(true, true);
    hover("C", {1, 1}, false, true);
    EXPECT_EQ(model.activeID(), key("B")) << "still active until its exit ends";
    EXPECT_FALSE(model.transformActiveID().isValid());
    clock.advance(260);
    EXPECT_FALSE(model.activeID().isValid());
    model.scrollingChanged(false, true);
    EXPECT_FALSE(model.activeID().isValid()) << "the end of a scroll promotes nothing";
}

TEST_F(HostLayerModelTest, DisablingWhileScrollingExitsWhenTheScrollEnds)
{
    hover("A");
    model.scrollingChanged(true, true);
    clock.advance(260);
    hover("A", {1, 1}, false, true);
    model.enabledChanged(false, true);
    model.scrollingChanged(false, false);
    EXPECT_FALSE(model.activeID().isValid());

    hover("B");
    model.enabledChanged(false, false);
    EXPECT_EQ(model.promotedIDs(), QSet<Key>{key("B")}) << "exiting, still active";
    clock.advance(260);
    EXPECT_TRUE(model.promotedIDs().isEmpty());
}

TEST_F(HostLayerModelTest, EndingTheHostStopsItsTasksAndKeepsItsState)
{
    hover("A");
    hover("B");
    model.cancelTasks();
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(300);
    EXPECT_EQ(model.activeID(), key("B"));
    EXPECT_EQ(promoted(), (QStringList{"A", "B"})) << "the stopped exit keeps its entry";
    EXPECT_FALSE(model.transformActiveID().isValid()) << "the stopped activation never ran";

    // Shown again: B exits as ever, A's stopped exit stays until the pointer enters A again.
    hover(nullptr);
    clock.advance(260);
    EXPECT_EQ(promoted(), QStringList{"A"});
    hover("A");
    clock.advance(300);
    EXPECT_EQ(model.activeID(), key("A"));
    EXPECT_EQ(model.promotedIDs(), QSet<Key>{key("A")});
}

TEST_F(HostLayerModelTest, TheCallersOwnWriteIsDrawnAndJoinsThePromotedSetAtTheNextWrite)
{
    QSignalSpy promotedWrites(&model, &CardPromotionHostLayerModel::promotedIDsChanged);
    model.setActiveID(key("B"));
    EXPECT_EQ(model.activeID(), key("B"));
    EXPECT_EQ(promoted(), QStringList{"B"});
    EXPECT_TRUE(model.promotedIDs().isEmpty());
    EXPECT_EQ(promotedWrites.count(), 0);
    hover(nullptr);
    EXPECT_EQ(model.promotedIDs(), QSet<Key>{key("B")}) << "written with its exit";
}

} // namespace
