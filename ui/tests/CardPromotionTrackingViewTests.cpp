#include "CardPromotionTrackingView.h"
#include "ManualClock.h"

#include <QCursor>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Key = CardPromotionKey;

Key key(const char* name)
{
    return Key::of(QString::fromLatin1(name));
}

// Two 100 × 100 cards, B overlapping A by 20 points, in a 400 × 300 tracking view.
class TrackingViewTest : public ::testing::Test {
protected:
    TrackingViewTest()
    {
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCursor::setPos(window.mapToGlobal(QPoint(390, 290)));
        view = new CardPromotionTrackingView(clock, window.contentItem());
        view->setSize(QSizeF(400, 300));
        view->onHoverChanged = [this](const Key& id, const std::optional<QPointF>& location) {
            hovers.append({id, location});
        };
        view->onPointerLocationChanged = [this](const std::optional<QPointF>& location) {
            pointer.append(location);
        };
        state.frames = {{key("A"), QRectF(10, 10, 100, 100)}, {key("B"), QRectF(90, 10, 100, 100)}};
        state.isEnabled = true;
        view->update(state);
        clock.advance(0);
        // The refresh on entering the window reported where the pointer rests.
        pointer.clear();
    }

    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    QString lastHover() const { return hovers.isEmpty() ? QString() : hovers.last().first.description(); }

    ManualClock clock;
    QQuickWindow window;
    CardPromotionTrackingView* view = nullptr;
    CardPromotionTrackingView::State state;
    QList<std::pair<Key, std::optional<QPointF>>> hovers;
    QList<std::optional<QPointF>> pointer;
};

TEST_F(TrackingViewTest, TheActiveCardKeepsTheHoverTwoPointsAroundItsFrameOthersTakeItOnePointAround)
{
    move({60, 60});
    EXPECT_EQ(lastHover(), "A");
    EXPECT_EQ(hovers.last().second, QPointF(50, 50)) << "relative to the card's frame";
    move({8.5, 60});
    EXPECT_EQ(lastHover(), "A") << "1.5 points outside the active card";
    move({60, 200});
    clock.advance(60);
    EXPECT_EQ(lastHover(), "nil");
    move({8.5, 60});
    clock.advance(60);
    EXPECT_EQ(lastHover(), "nil") << "1.5 points outside a card that is not active";
    move({9.5, 60});
    EXPECT_EQ(lastHover(), "A") << "within one point";
}

TEST_F(TrackingViewTest, OverlapsGoToTheTopmostCardUnlessTheOtherIsActive)
{
    move({100, 60});
    EXPECT_EQ(lastHover(), "B") << "the later card is drawn above";
    move({60, 60});
    move({100, 60});
    EXPECT_EQ(lastHover(), "A") << "the active card keeps the overlap";
}

TEST_F(TrackingViewTest, AGapShorterThanSixtyMillisecondsKeepsTheHover)
{
    move({60, 60});
    move({60, 150});
    clock.advance(59);
    move({60, 60});
    clock.advance(100);
    for (const auto& [id, location] : hovers) {
        EXPECT_TRUE(id.isValid()) << "no hover end in between";
    }
    move({60, 150});
    clock.advance(60);
    EXPECT_EQ(lastHover(), "nil");
    EXPECT_EQ(hovers.size(), 3);
}

TEST_F(TrackingViewTest, PointerLocationsMoveInHalfPoints)
{
    move({200, 200});
    move({200.4, 200});
    move({200.8, 200});
    ASSERT_EQ(pointer.size(), 2);
    EXPECT_EQ(pointer.last(), QPointF(200.8, 200));
    move({450, 200});
    EXPECT_EQ(pointer.last(), std::nullopt) << "outside the bounds, which are the view's own";
}

TEST_F(TrackingViewTest, AHiddenViewLeavesPressesOverItsCardsToTheItemsBelow)
{
    QList<Key> taps;
    view->onTap = [&](const Key& id) { taps.append(id); };
    const auto press = [&](QEvent::Type type) {
        const QPointF at(50, 50);
        QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    };
    view->setVisible(false);
    press(QEvent::MouseButtonPress);
    press(QEvent::MouseButtonRelease);
    clock.advance(0);
    EXPECT_TRUE(taps.isEmpty());

    view->setVisible(true);
    press(QEvent::MouseButtonPress);
    press(QEvent::MouseButtonRelease);
    clock.advance(0);
    EXPECT_EQ(taps, QList<Key>{key("A")});
}

// What reaches an item under the cards: the presses it was given, where, and the moves and releases after.
class PressRecorder : public QQuickItem {
public:
    explicit PressRecorder(QQuickItem* parent) : QQuickItem(parent)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    QList<QPointF> presses;
    int moves = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->scenePosition()); }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

// A press on a card is a tap of it while it stays within the tap's tolerance, and the items below see
// none of it; one that moves further is no tap, and the items below get the press where it began and
// what follows, so a drag that starts on a card scrolls the view under it.
TEST_F(TrackingViewTest, APressThatMovesBeyondATapGoesOnToTheItemsBelow)
{
    auto* below = new PressRecorder(window.contentItem());
    below->setSize(QSizeF(400, 300));
    below->setZ(-1);
    QList<Key> taps;
    view->onTap = [&](const Key& id) { taps.append(id); };
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    const struct {
        const char* name;
        QList<QPointF> path;
        bool taps;
    } cases[] = {
        {"within the tolerance", {QPointF(53, 54)}, true},
        {"a drag upwards", {QPointF(50, 44), QPointF(50, 20)}, false},
    };
    for (const auto& c : cases) {
        taps.clear();
        below->presses.clear();
        below->moves = 0;
        below->releases = 0;
        move(QPointF(50, 50));
        send(QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton);
        for (const QPointF& at : c.path) {
            send(QEvent::MouseMove, at, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, c.path.last(), Qt::NoButton);
        clock.advance(0);
        if (c.taps) {
            EXPECT_EQ(taps, QList<Key>{key("A")}) << c.name;
            EXPECT_TRUE(below->presses.isEmpty()) << c.name;
            EXPECT_EQ(below->releases, 0) << c.name;
        } else {
            EXPECT_TRUE(taps.isEmpty()) << c.name;
            EXPECT_EQ(below->presses, QList<QPointF>{QPointF(50, 50)}) << c.name;
            EXPECT_GE(below->moves, 1) << c.name;
            EXPECT_EQ(below->releases, 1) << c.name;
        }
    }
}

TEST_F(TrackingViewTest, UpdatesRefreshOnlyWhatChanged)
{
    move({60, 60});
    const int pending = clock.pendingCount();
    state.activeID = key("A");
    view->update(state);
    clock.advance(0);
    view->update(state);
    EXPECT_EQ(clock.pendingCount(), pending) << "an unchanged update schedules nothing";

    state.isEnabled = false;
    view->update(state);
    EXPECT_EQ(lastHover(), "A") << "disabling keeps the card until the next pointer event";
    clock.advance(0);
    EXPECT_EQ(pointer.last(), std::nullopt);
    move({61, 61});
    EXPECT_EQ(lastHover(), "nil");
}

} // namespace
