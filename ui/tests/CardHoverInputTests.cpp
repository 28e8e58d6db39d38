#include "CardHoverTracker.h"
#include "CardScrollActivity.h"
#include "EventWait.h"
#include "ManualClock.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A card's tracker 200 × 100 at (50, 50) of a pausing scroll view, in a real window.
const char* const scene = R"(
import QtQuick
import Vistrel.UI
Flickable {
    width: 400; height: 300; contentHeight: 2000
    interactive: false
    CardScrollActivity.pausesHover: true
    CardHoverTracker { objectName: "tracker"; x: 50; y: 50; width: 200; height: 100 }
})";

class CardHoverInputTest : public ::testing::Test {
protected:
    CardHoverInputTest()
    {
        CardHoverTracker::setClock(&clock);
        CardScrollActivity::setClock(&clock);
    }
    ~CardHoverInputTest() override
    {
        root.reset();
        CardHoverTracker::setClock(nullptr);
        CardScrollActivity::setClock(nullptr);
    }

    // Shows the scene; the window is made active, since only the active window tracks.
    CardHoverTracker& show()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        window.setGeometry(100, 100, 400, 300);
        root->setParentItem(window.contentItem());
        window.show();
        window.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *root->findChild<CardHoverTracker*>(QStringLiteral("tracker"));
    }

    ManualClock clock;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(CardHoverInputTest, ACardUnderARestingPointerHoversOnTheNextTurn)
{
    QCursor::setPos(QPoint(100 + 60, 100 + 70));
    ASSERT_TRUE(processEventsUntil([] { return QCursor::pos() == QPoint(160, 170); }));
    CardHoverTracker& tracker = show();
    QSignalSpy hover(&tracker, &CardHoverTracker::hoverChanged);
    QSignalSpy location(&tracker, &CardHoverTracker::locationChanged);
    clock.advance(0);
    ASSERT_GE(hover.count(), 1);
    EXPECT_TRUE(hover.first().first().toBool());
    ASSERT_GE(location.count(), 1);
    EXPECT_EQ(location.last().first().toPointF(), QPointF(10, 20));
}

TEST_F(CardHoverInputTest, PointerMovesReportHalfOpenLocationsAndScrollingEndsHoverOnce)
{
    QCursor::setPos(QPoint(0, 0));
    CardHoverTracker& tracker = show();
    clock.advance(0);
    QSignalSpy hover(&tracker, &CardHoverTracker::hoverChanged);
    QSignalSpy location(&tracker, &CardHoverTracker::locationChanged);
    QTest::mouseMove(&window, QPoint(60, 60));
    ASSERT_TRUE(processEventsUntil([&] { return hover.count() > 0; }));
    EXPECT_TRUE(hover.last().first().toBool());
    EXPECT_EQ(location.last().first().toPointF(), QPointF(10, 10));
    QTest::mouseMove(&window, QPoint(50, 50));
    ASSERT_TRUE(processEventsUntil([&] { return location.last().first().toPointF() == QPointF(0, 0); }));

    // A wheel burst starts the container's scrolling: one hover end, then quiet while it lasts.
    hover.clear();
    QWheelEvent wheel(QPointF(60, 60), window.mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(root.get(), &wheel);
    ASSERT_EQ(hover.count(), 1);
    EXPECT_FALSE(hover.first().first().toBool());
    EXPECT_FALSE(tracker.isTrackingEnabled());
    QTest::mouseMove(&window, QPoint(70, 70));
    QCoreApplication::processEvents();
    EXPECT_EQ(hover.count(), 1);
    // When it stops, the resting pointer hovers again without moving.
    QCursor::setPos(window.mapToGlobal(QPoint(70, 70)));
    ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == window.mapToGlobal(QPoint(70, 70)); }));
    clock.advance(CardScrollActivity::wheelBurstMilliseconds);
    clock.advance(0);
    ASSERT_EQ(hover.count(), 2);
    EXPECT_TRUE(hover.last().first().toBool());
}

TEST(CardHoverTracker, TheRightAndBottomEdgesAreOutside)
{
    const QSizeF size(200, 100);
    EXPECT_TRUE(CardHoverTracker::contains(size, {0, 0}));
    EXPECT_TRUE(CardHoverTracker::contains(size, {199.9, 99.9}));
    EXPECT_FALSE(CardHoverTracker::contains(size, {200, 50}));
    EXPECT_FALSE(CardHoverTracker::contains(size, {50, 100}));
    EXPECT_FALSE(CardHoverTracker::contains(size, {-0.1, 50}));
}
