#include "CardPromotionCoordinator.h"
#include "ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Key = CardPromotionKey;

Key key(const char* name)
{
    return Key::of(QString::fromLatin1(name));
}

class CoordinatorTest : public testing::Test {
protected:
    ManualClock clock;
    QStringList lines;
    CardPromotionDiagnostics diagnostics{true, clock, [this](const QString& line) { lines << line; }};
    CardPromotionCoordinator coordinator{clock, diagnostics};
    QSignalSpy published{&coordinator, &CardPromotionCoordinator::snapshotChanged};
    const std::optional<QString> context = QStringLiteral("grid");

    // Cards A, B and C side by side, 100 x 60.
    CardPromotionCoordinator::Sources sources{
        {key("A"), {QRectF(0, 0, 100, 60), QStringLiteral("payload A")}},
        {key("B"), {QRectF(110, 0, 100, 60), QStringLiteral("payload B")}},
        {key("C"), {QRectF(220, 0, 100, 60), QStringLiteral("payload C")}}};

    void SetUp() override { coordinator.updateSources(sources, context, QStringLiteral("appear")); }

    void hover(const char* name, QPointF location = {10, 10}, bool enabled = true)
    {
        const Key id = name ? key(name) : Key();
        const auto found = sources.constFind(id);
        coordinator.trackingChanged(id, found != sources.cend() ? std::optional(*found) : std::nullopt,
                                    name ? std::optional(location) : std::nullopt, enabled, false, context);
    }
    void leave() { hover(nullptr); }

    QStringList rendered() const
    {
        QStringList ids;
        for (const CardPromotionRenderedSource& entry : coordinator.snapshot().rendered) {
            ids << entry.id.description() + (entry.transformIsActive ? QStringLiteral("*") : QString());
        }
        return ids;
    }
    QString log() const { return lines.join(QLatin1Char('\n')); }
    // The reason of the last publish line written.
    QString lastPublishReason() const
    {
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (const qsizetype at = line->indexOf(QStringLiteral(" publish reason=")); at >= 0) {
                const qsizetype start = at + 16;
                return line->mid(start, line->indexOf(QLatin1Char(' '), start) - start);
            }
        }
        return {};
    }
};

TEST_F(CoordinatorTest, PromotesAtOnceAndSwitchesTheTransformOnOneTurnLater)
{
    ASSERT_EQ(published.count(), 0) << "an idle coordinator publishes nothing";
    hover("A");
    EXPECT_EQ(coordinator.snapshot().activeID, key("A"));
    EXPECT_EQ(rendered(), QStringList{"A"});
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(lines.last(), "[CardPromotionDiagnostics] grid publish reason=trackedActive published=true "
                            "trackingChanged=false renderChanged=true activeChanged=true active=A "
                            "tracking=x=0.0 y=0.0 w=100.0 h=60.0 rendered=x=0.0 y=0.0 w=100.0 h=60.0 "
                            "renderedFrames=A=x=0.0 y=0.0 w=100.0 h=60.0");
    clock.advance(0);
    EXPECT_EQ(rendered(), QStringList{"A*"});
    EXPECT_EQ(published.count(), 2);
    EXPECT_FALSE(coordinator.pendingTransformID().isValid());
}

TEST_F(CoordinatorTest, PublishesOnlyWhatChangesAtHalfPointResolution)
{
    EXPECT_FALSE(coordinator.publish(context, QStringLiteral("idle")));
    EXPECT_EQ(diagnostics.counters.skippedPublishes, 0) << "an idle coordinator neither counts nor logs";

    hover("A", {10, 10});
    clock.advance(0);
    EXPECT_FALSE(coordinator.publish(context, QStringLiteral("again")));
    EXPECT_EQ(diagnostics.counters.skippedPublishes, 1);

    struct Move {
        QPointF to;
        bool publishes;
    };
    // Each row moves from the location the previous rows left.
    for (const Move& move : {Move{{10.4, 10.4}, false}, Move{{10.5, 10}, true}, Move{{10.7, 10.2}, false}}) {
        const int before = published.count();
        const auto location = coordinator.activeHoverLocation();
        hover("A", move.to);
        EXPECT_EQ(published.count() > before, move.publishes) << move.to.x() << "," << move.to.y();
        if (!move.publishes) {
            EXPECT_EQ(coordinator.activeHoverLocation(), location) << "a small move writes nothing";
        }
    }
}

TEST_F(CoordinatorTest, AnotherCardDrawsThePreviousOneExitingBelowItForItsExitTime)
{
    hover("A", {20, 30});
    clock.advance(0);
    const int before = published.count();
    hover("B", {5, 5});
    EXPECT_EQ(published.count(), before + 1) << "the exit and the promotion reach the screen together";
    EXPECT_EQ(rendered(), (QStringList{"A", "B"}));
    const CardPromotionRenderedSource& exiting = coordinator.snapshot().rendered.first();
    EXPECT_EQ(exiting.hoverLocation, QPointF(20, 30));
    EXPECT_FALSE(exiting.transformIsActive);
    EXPECT_FALSE(coordinator.transformActiveID().isValid());
    EXPECT_EQ(coordinator.pendingTransformID(), key("B"));
    EXPECT_TRUE(log().contains("grid beginExit reason=activeChanged id=A captured=x=0.0 y=0.0 w=100.0 h=60.0 "
                               "location=x=20.0 y=30.0 alreadyExiting=false"));

    clock.advance(0);
    EXPECT_EQ(rendered(), (QStringList{"A", "B*"}));
    clock.advance(259);
    EXPECT_EQ(rendered(), (QStringList{"A", "B*"}));
    clock.advance(1);
    EXPECT_EQ(rendered(), QStringList{"B*"});
    EXPECT_EQ(lastPublishReason(), "exitRemoval:activeChanged");
}

TEST_F(CoordinatorTest, ACardHoveredAgainDuringItsExitIsTakenBack)
{
    hover("A");
    clock.advance(0);
    leave();
    EXPECT_EQ(coordinator.snapshot().activeID, Key());
    EXPECT_EQ(rendered(), QStringList{"A"});
    clock.advance(200);
    const int before = published.count();
    hover("A");
    EXPECT_EQ(published.count(), before + 1);
    EXPECT_EQ(rendered(), QStringList{"A"}) << "not duplicated";
    EXPECT_FALSE(coordinator.isExiting(key("A")));
    EXPECT_TRUE(lines.contains("[CardPromotionDiagnostics] grid cancelExit id=A"));
    clock.advance(300);
    EXPECT_EQ(rendered(), QStringList{"A*"}) << "the cancelled exit removes nothing";
}

TEST_F(CoordinatorTest, TwoPromotionsInOneTurnSwitchOnOnlyTheLastTransform)
{
    hover("A");
    hover("B");
    clock.advance(0);
    EXPECT_EQ(coordinator.transformActiveID(), key("B"));
    EXPECT_EQ(rendered(), (QStringList{"A", "B*"}));
}

TEST_F(CoordinatorTest, AnActivationThatFindsItsCardGoneChangesNothing)
{
    hover("A");
    leave();
    const int before = published.count();
    clock.advance(0);
    EXPECT_FALSE(coordinator.transformActiveID().isValid());
    EXPECT_FALSE(coordinator.pendingTransformID().isValid());
    EXPECT_EQ(published.count(), before);
}

TEST_F(CoordinatorTest, SourceUpdatesEndPromotionsWhoseCardsAreGone)
{
    hover("A");
    hover("B");
    // A is exiting, B is active; an update without either.
    auto remaining = sources;
    remaining.remove(key("A"));
    remaining.remove(key("B"));
    clock.advance(200);
    lines.clear();
    coordinator.updateSources(remaining, context, QStringLiteral("membership"));
    EXPECT_FALSE(coordinator.isExiting(key("A")));
    EXPECT_EQ(coordinator.snapshot().activeID, Key());
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty());
    EXPECT_TRUE(log().contains("beginExit reason=missingSource id=B captured=nil"));
    // The exit's own publish emptied the snapshot, so the update's publish finds nothing to draw.
    EXPECT_EQ(lines.last(), "[CardPromotionDiagnostics] grid updateSources reason=membership active=B "
                            "previous=x=110.0 y=0.0 w=100.0 h=60.0 incoming=nil sourceMembershipChanged=true "
                            "missing=true published=false");
}

TEST_F(CoordinatorTest, AnUpdateWithoutAnExitingCardRemovesItsExit)
{
    hover("A");
    leave();
    clock.advance(200);
    sources.remove(key("A"));
    const int before = published.count();
    coordinator.updateSources(sources, context, QStringLiteral("membership"));
    EXPECT_EQ(published.count(), before + 1);
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty());
    EXPECT_FALSE(coordinator.isExiting(key("A")));
    clock.advance(100);
    EXPECT_EQ(published.count(), before + 1) << "its removal task is gone with it";
}

TEST_F(CoordinatorTest, AnExitWithoutASourceLeavesAtOnceAndItsRemovalPublishesNothing)
{
    coordinator.beginExit(key("Z"), QPointF(1, 1), context, QStringLiteral("test"), false);
    EXPECT_TRUE(coordinator.isExiting(key("Z")));
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty());
    const int before = published.count();
    clock.advance(260);
    EXPECT_FALSE(coordinator.isExiting(key("Z")));
    EXPECT_EQ(published.count(), before);
}

TEST_F(CoordinatorTest, ASecondExitOnlyAddsTheLiveSourceRequirement)
{
    hover("A", {3, 4});
    leave();
    clock.advance(200);
    const int before = published.count();
    diagnostics.counters = {};
    coordinator.beginExit(key("A"), QPointF(50, 50), context, QStringLiteral("again"), true);
    EXPECT_TRUE(coordinator.requiresLiveSource(key("A")));
    EXPECT_EQ(coordinator.snapshot().rendered.first().hoverLocation, QPointF(3, 4)) << "the location stays";
    EXPECT_EQ(published.count(), before) << "the requirement alone draws nothing new";
    EXPECT_TRUE(log().contains("grid beginExit reason=again id=A captured=x=0.0 y=0.0 w=100.0 h=60.0 "
                               "location=x=50.0 y=50.0 alreadyExiting=true"));
    EXPECT_EQ(diagnostics.counters.skippedPublishes, 1) << "it was asked to publish";
    const int linesBefore = lines.size();
    clock.advance(20);
    coordinator.beginExit(key("A"), QPointF(50, 50), context, QStringLiteral("again"), true);
    EXPECT_EQ(lines.size(), linesBefore) << "a third identical call publishes nothing";
    clock.advance(40);
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty()) << "the first exit keeps its timing";
}

TEST_F(CoordinatorTest, HoverWhileTrackingIsDisabledIsOnlyCounted)
{
    hover("A", {10, 10}, false);
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty());
    EXPECT_FALSE(coordinator.activeID().isValid());
    EXPECT_EQ(diagnostics.counters.suppressedTrackingCallbacks, 1);
}

TEST_F(CoordinatorTest, ScrollingExitsTheActiveCardAndTiesExitsToTheirLiveSources)
{
    coordinator.scrollingChanged(true, true, context);
    EXPECT_EQ(diagnostics.counters.scrollExits, 0) << "nothing was active or exiting";

    hover("A");
    hover("B");
    hover("C");
    clock.advance(200);
    lines.clear();
    coordinator.scrollingChanged(true, true, context);
    EXPECT_FALSE(coordinator.activeID().isValid());
    for (const char* id : {"A", "B", "C"}) {
        EXPECT_TRUE(coordinator.requiresLiveSource(key(id))) << id;
    }
    EXPECT_EQ(rendered(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(diagnostics.counters.scrollExits, 1);
    EXPECT_TRUE(
        log().contains("grid scrollingChanged scrolling=true enabled=true active=C transformActive=true "
                       "pendingTransform=false"));
    EXPECT_TRUE(log().contains("beginExit reason=scroll id=C"));

    // A scroll exit without a live source goes at once.
    sources.remove(key("A"));
    coordinator.updateSources(sources, context, QStringLiteral("membership"));
    EXPECT_EQ(rendered(), (QStringList{"B", "C"}));
}

TEST_F(CoordinatorTest, ScrollingEndsWithAnExitOnlyOnADisabledHost)
{
    hover("A");
    coordinator.scrollingChanged(false, true, context);
    EXPECT_EQ(coordinator.activeID(), key("A"));
    coordinator.scrollingChanged(false, false, context);
    EXPECT_FALSE(coordinator.activeID().isValid());
    EXPECT_TRUE(log().contains("beginExit reason=disabledAfterScroll id=A"));
}

TEST_F(CoordinatorTest, EndingTheHostEndsEveryPromotionAndPublishesTheEmptyState)
{
    hover("A");
    hover("B");
    coordinator.cancelTasks();
    EXPECT_TRUE(coordinator.snapshot().rendered.isEmpty());
    EXPECT_FALSE(coordinator.snapshot().activeID.isValid());
    EXPECT_FALSE(coordinator.isExiting(key("A")));
    EXPECT_EQ(clock.pendingCount(), 1) << "only the diagnostics summary is left";
}

TEST(CardPromotionRenderSignature, RoundsToHalfPointsAwayFromZero)
{
    struct Row {
        qreal value;
        qint64 halfPoints;
    };
    for (const Row& row :
         {Row{10.24, 20}, Row{10.25, 21}, Row{-10.25, -21}, Row{0.2, 0}, Row{qQNaN(), 0}, Row{qInf(), 0}}) {
        EXPECT_EQ(CardPromotionRenderSignature::halfPoints(row.value), row.halfPoints) << row.value;
    }
    const CardPromotionSourceFrameSignature frame(key("A"), QRectF(1, 2, 10.25, 10.24));
    EXPECT_EQ(frame.width, 21);
    EXPECT_EQ(frame.height, 20);
}

} // namespace
