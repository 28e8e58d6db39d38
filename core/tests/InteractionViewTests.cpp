/*
 * Sends synthetic mouse, pinch and wheel input to a QML scene and checks what comes out at its two
 * items. The item named "raw" reports to a C++ delegate that records calls as text, while the item
 * named "button" collects its own events in a QML property. The fixture shows and activates the
 * window before input is sent, and each test then compares the recorded calls or the last values.
 * The last test calls the two static conversion functions directly, without a window.
 */
#include "AppKitInteractionView.h"
#include "EventWait.h"

#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

// Records what the view reports, as text.
class RecordingDelegate : public InteractionViewDelegate {
public:
    // Read anew through options(), as threshold is through dragThreshold(), so a test can change
    // either one between events.
    Options wanted = Options(hover | mouseDown | mouseUp | mouseMoved | drag | magnify | scroll);
    double threshold = 0;
    QStringList calls;
    QPointF lastTotal;
    QPointF lastNormalized;
    QPointF lastScroll;

    Options options() const override { return wanted; }
    void hoverChanged(bool hovered) override
    {
        calls << (hovered ? QStringLiteral("enter") : QStringLiteral("exit"));
    }
    void mouseDownAt(QPointF) override { calls << QStringLiteral("down"); }
    void mouseUpAt(QPointF) override { calls << QStringLiteral("up"); }
    void mouseMovedAt(QPointF, QPointF) override { calls << QStringLiteral("moved"); }
    // The step goes into the text, for example "drag 3,0". The running total is kept apart, so
    // tests can check the two independently.
    void draggedAt(QPointF, QPointF delta, QPointF total) override
    {
        calls << QStringLiteral("drag %1,%2").arg(delta.x()).arg(delta.y());
        lastTotal = total;
    }
    void magnified(double, QPointF, QPointF normalized, Qt::NativeGestureType) override
    {
        calls << QStringLiteral("magnify");
        lastNormalized = normalized;
    }
    void scrolled(QPointF by, Qt::ScrollPhase) override
    {
        calls << QStringLiteral("scroll");
        lastScroll = by;
    }
    double dragThreshold() const override { return threshold; }
};

class InteractionViewTest : public ::testing::Test {
protected:
    // An ASSERT that fails here skips the test body, so the tests use raw_ without checking it
    // again.
    void SetUp() override
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setSource(QUrl::fromLocalFile(QStringLiteral(INTERACTION_SCENE)));
        ASSERT_EQ(view_.status(), QQuickView::Ready) << view_.errors().value(0).toString().toStdString();
        view_.show();
        view_.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
        raw_ = view_.rootObject()->findChild<AppKitInteractionView*>(QStringLiteral("raw"));
        ASSERT_NE(raw_, nullptr);
        raw_->setDelegate(&delegate_);
        button_ = view_.rootObject()->findChild<QQuickItem*>(QStringLiteral("button"));
    }

    QStringList buttonEvents() const { return button_->property("events").toStringList(); }

    QQuickView view_;
    RecordingDelegate delegate_;
    AppKitInteractionView* raw_ = nullptr;
    QQuickItem* button_ = nullptr;
};

} // namespace

TEST_F(InteractionViewTest, HoverPressAndTap)
{
    // Starts outside the button, so the second move crosses its edge and gives exactly one
    // "hover". The last move returns to the same outside point for "unhover".
    QTest::mouseMove(&view_, QPoint(300, 200));
    QTest::mouseMove(&view_, QPoint(100, 200));
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseMove(&view_, QPoint(300, 200));
    EXPECT_EQ(buttonEvents(),
              (QStringList{QStringLiteral("hover"), QStringLiteral("press"), QStringLiteral("release"),
                           QStringLiteral("tap"), QStringLiteral("unhover")}));
}

TEST_F(InteractionViewTest, AReleaseOutsideEndsThePressWithoutATap)
{
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseMove(&view_, QPoint(350, 290));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(350, 290));
    // Leaves out "hover" and "unhover", as only the end of the press is under test.
    const QStringList events = buttonEvents().filter(QRegularExpression(QStringLiteral("press|release|tap")));
    EXPECT_EQ(events, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
}

TEST_F(InteractionViewTest, DragsStartPastTheThreshold)
{
    delegate_.threshold = 10;
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(50, 50));
    delegate_.calls.clear();
    QTest::mouseMove(&view_, QPoint(53, 50));
    QTest::mouseMove(&view_, QPoint(56, 50));
    QTest::mouseMove(&view_, QPoint(59, 50));
    EXPECT_TRUE(delegate_.calls.filter(QStringLiteral("drag")).isEmpty()) << "9 points are below 10";
    // x = 62 lies 12 points from the press at 50, so the drag begins. The reported delta is only
    // the step from 59, which is 3; the 9 points moved below the threshold are not made up for
    // later.
    QTest::mouseMove(&view_, QPoint(62, 50));
    EXPECT_EQ(delegate_.calls.filter(QStringLiteral("drag")), QStringList{QStringLiteral("drag 3,0")});
    EXPECT_TRUE(raw_->isDragging());
    QTest::mouseMove(&view_, QPoint(62, 55));
    // The total counts from where reporting began: (3, 0) plus (0, 5), not the (12, 5) moved since
    // the press.
    EXPECT_EQ(delegate_.lastTotal, QPointF(3, 5));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(62, 55));
    // A new press starts the accumulated delta from zero.
    delegate_.threshold = 0;
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(&view_, QPoint(104, 60));
    // With a threshold of 0 the first move already counts: 104 - 100 = 4, with nothing left of the
    // earlier (3, 5).
    EXPECT_EQ(delegate_.lastTotal, QPointF(4, 0));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(104, 60));
}

TEST_F(InteractionViewTest, UnwantedEventsAreDroppedAndNotPassedOn)
{
    delegate_.wanted = InteractionViewDelegate::hover;
    // The threshold is still 0 here, so this 30 point move would be reported as a drag if the
    // options asked for it.
    QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&view_, QPoint(80, 50));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_TRUE(delegate_.calls.filter(QRegularExpression(QStringLiteral("down|up|drag"))).isEmpty());
    // Options are widened again, so the missing calls now have to come from the disabled view and
    // not from the option filter.
    raw_->setIsEnabled(false);
    delegate_.wanted = InteractionViewDelegate::Options(0x7f);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(delegate_.calls.filter(QRegularExpression(QStringLiteral("down|up"))).isEmpty());
}

TEST_F(InteractionViewTest, PinchAndScrollAreNormalisedToTheView)
{
    // The view spans (20, 20) to (220, 120): its centre is (120, 70).
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    // Built by hand and sent to the window, which has to find the item under the position.
    // sendEvent() delivers before it returns, so the calls can be checked without waiting.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, device, 2, QPointF(120, 70), QPointF(120, 70),
                              view_.mapToGlobal(QPointF(120, 70)), 0.1, QPointF());
    QCoreApplication::sendEvent(&view_, &pinch);
    ASSERT_EQ(delegate_.calls.filter(QStringLiteral("magnify")).size(), 1);
    EXPECT_EQ(delegate_.lastNormalized, QPointF(0, 0));
    // One point inside the bottom left corner, y up.
    QNativeGestureEvent corner(Qt::ZoomNativeGesture, device, 2, QPointF(21, 119), QPointF(21, 119),
                               view_.mapToGlobal(QPointF(21, 119)), 0.1, QPointF());
    QCoreApplication::sendEvent(&view_, &corner);
    ASSERT_EQ(delegate_.calls.filter(QStringLiteral("magnify")).size(), 2);
    // x: (21 - 20) / 200 = 0.005 of the width, and 2 * 0.005 - 1 = -0.99. y: (119 - 20) / 100 =
    // 0.99 of the height, and flipped upwards 1 - 2 * 0.99 = -0.98.
    EXPECT_NEAR(delegate_.lastNormalized.x(), -0.99, 1e-9);
    EXPECT_NEAR(delegate_.lastNormalized.y(), -0.98, 1e-9);

    QWheelEvent wheel(QPointF(120, 70), view_.mapToGlobal(QPointF(120, 70)), QPoint(50, 0), QPoint(0, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(&view_, &wheel);
    // 50 pixels across a width of 200 give 0.25.
    EXPECT_EQ(delegate_.lastScroll, QPointF(0.25, 0));
    // Has no pixel delta, so the angle has to be used. 240 is two notches of 120, and each counts
    // as one point: 2 / 100 = 0.02.
    QWheelEvent notches(QPointF(120, 70), view_.mapToGlobal(QPointF(120, 70)), QPoint(), QPoint(0, 240),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view_, &notches);
    EXPECT_EQ(delegate_.lastScroll, QPointF(0, 0.02)) << "two notches over 100 points";
}

TEST(AppKitInteractionView, ZeroSizedViewsReportZero)
{
    EXPECT_EQ(AppKitInteractionView::normalizedLocation({5, 5}, {0, 0}), QPointF(0, 0));
    // Each axis is guarded by itself: the zero width gives 0 instead of a division by zero, while
    // the height still gives 50 / 100 = 0.5.
    EXPECT_EQ(AppKitInteractionView::scrollFraction({50, 50}, {0, 100}), QPointF(0, 0.5));
    // The top left corner: x runs from -1 to 1 rightwards and y from -1 to 1 upwards.
    EXPECT_EQ(AppKitInteractionView::normalizedLocation({0, 0}, {200, 100}), QPointF(-1, 1));
}
