#include "BackendStandIn.h"
#include "EasedSamples.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackManager.h"
#include "Preferences.h"
#include "QuickItemSearch.h"
#include "StandardPreferences.h"
#include "SteppingAnimationDriver.h"
#include "TemporaryFolderTest.h"
#include "TimingCurves.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>
#include <gtest/gtest.h>

// Statically linked QML modules have to be imported by name, or the engine cannot resolve them
// when the view loads.
Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

class FeedbackListViewTest : public TemporaryFolderTest {
protected:
    // Everything the view depends on is set up before setSource, which creates the QML objects.
    // The manager is shared by the whole process, so each test points it at its own server again,
    // and a fixed device identifier keeps the results independent of the machine.
    FeedbackListViewTest()
    {
        EXPECT_TRUE(standIn_.listen());
        standIn_.feedback().seedDemo();
        standardPreferences().setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        FeedbackManager::shared().setDeviceIdentifier([] { return std::optional<QString>("DEVICE-ID"); });
        FeedbackManager::shared().configure(FeedbackManagerConfig::application(Api::local, {}));
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/FeedbackListView.qml")));
        view_.resize(600, 640);
        view_.show();
    }
    // Items are looked up afresh on each call, since a list can replace its delegates when its
    // model changes.
    QList<QQuickItem*> rows() const
    {
        return findVisibleItems(view_.contentItem(), QStringLiteral("topicRow"));
    }
    // Clicks the horizontal middle, at most 12 pixels below the top: an item 80 high is hit at 12,
    // one 16 high at 8.
    void click(QQuickItem* item)
    {
        QTest::mouseClick(
            &view_, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, std::min(12.0, item->height() / 2))).toPoint());
    }

    BackendStandIn standIn_;
    // Declared after the server, so the view is destroyed first, while the server still exists.
    QQuickView view_;
};

TEST_F(FeedbackListViewTest, ARowOpensItsDetailSheetAgainAfterItClosed)
{
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    // The list keeps open topics only: the pending ones wait for the board.
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    // The second round is the real check: a selection left over from the first could keep the same
    // row from opening its sheet again.
    for (int time = 0; time < 2; ++time) {
        click(rows().first());
        QQuickItem* detail = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (detail = findVisibleItem(view_.contentItem(), "topicDetail")) != nullptr; }));
        click(findVisibleItem(detail, "detailClose"));
        ASSERT_TRUE(processEventsUntil(
            [&] { return findVisibleItem(view_.contentItem(), "topicDetail") == nullptr; }));
        EXPECT_FALSE(
            view_.rootObject()->property("model").value<QObject*>()->property("hasSelectedTopic").toBool());
    }
}

TEST_F(FeedbackListViewTest, EscapeClosesTheDetailSheetWhetherOrNotItsCommentFieldHasFocus)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    // Key events go to the focused item of an active window, so being exposed is not enough here.
    view_.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    for (const bool inField : {false, true}) {
        click(rows().first());
        QQuickItem* detail = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (detail = findVisibleItem(view_.contentItem(), "topicDetail")) != nullptr; }));
        if (inField) {
            QQuickItem* field = findVisibleItem(detail, "commentField");
            ASSERT_TRUE(field);
            click(field);
            // Typing starts only once the field has focus; earlier keys could go elsewhere. The
            // typed text means Escape is also tried on a field that is not empty.
            ASSERT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }));
            for (const char key : {'t', 'y', 'p', 'e', 'd'}) {
                QTest::keyClick(&view_, key);
            }
        }
        QTest::keyClick(&view_, Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil(
            [&] { return findVisibleItem(view_.contentItem(), "topicDetail") == nullptr; }))
            << (inField ? "from the comment field" : "as it opened");
        EXPECT_FALSE(
            view_.rootObject()->property("model").value<QObject*>()->property("hasSelectedTopic").toBool());
    }
}

TEST_F(FeedbackListViewTest, TheAddButtonOpensASheetThatCancelClosesWithoutARefresh)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    QQuickItem* add = findVisibleItem(view_.contentItem(), "addButton");
    ASSERT_TRUE(add);
    QTest::mouseClick(&view_, Qt::LeftButton, {},
                      add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    QQuickItem* cancel = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (cancel = findVisibleItem(view_.contentItem(), "cancelButton")); }));
    // Counted once the sheet is open, so requests made while loading or opening do not matter.
    const int fetches = int(standIn_.requests().size());
    QTest::mouseClick(&view_, Qt::LeftButton, {},
                      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleItem(view_.contentItem(), "cancelButton") == nullptr; }));
    // An absent request cannot be waited for, so a late refresh gets 200 ms to show itself before
    // the counts are compared.
    QTest::qWait(200);
    EXPECT_EQ(standIn_.requests().size(), fetches);
}

// Qt's animation clock, moved by hand; made before the view, whose render loop would otherwise drive
// the animations itself.
struct SteppedClock {
    SteppingAnimationDriver clock;
};

// Bases are constructed from left to right, so listing the clock first is what puts it in place
// before the view; it is also destroyed last.
class SteppedFeedbackListViewTest : public SteppedClock, public FeedbackListViewTest {
protected:
    // Steps the clock until `done`, for at most `milliseconds`.
    bool stepUntil(const std::function<bool()>& done, int milliseconds = 5000)
    {
        // At 20 ms a step the default limit allows 250 rounds. The condition is checked once more
        // after the last step, so a change made by that step still counts.
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            if (done()) {
                return true;
            }
            clock.step(20);
            // Stepping moves animations only; network replies and other events need real time in
            // the event loop.
            QTest::qWait(5);
        }
        return done();
    }
};

TEST_F(SteppedFeedbackListViewTest, ARequestsVoteTintFadesInAndOutOnTheToolkitsEaseOut)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    ASSERT_TRUE(stepUntil([&] { return rows().size() == 1; }));
    click(rows().first());
    QQuickItem* vote = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        // The vote button is searched for inside an item row, so one elsewhere in the window
        // cannot be picked by mistake.
        QQuickItem* row = findVisibleItem(view_.contentItem(), "itemRow");
        return row && (vote = findVisibleItem(row, "voteButton")) != nullptr;
    }));
    // The sheet in place.
    clock.step(1000);
    QQuickItem* tint = findItem(vote, "voteTint");
    ASSERT_TRUE(tint);
    ASSERT_EQ(tint->opacity(), 0);
    // The tint's strength lies in its colour, separate from the opacity being animated, so a full
    // fade runs from 0 to 1.
    EXPECT_NEAR(tint->property("color").value<QColor>().alphaF(), 0.12, 0.001);

    const int frame = 10;
    // The pointer move starts the fade, then 14 samples are taken from 10 to 140 ms. Four more
    // frames reach 180 ms, past the 150 ms duration, so the end value is settled on return. Fading
    // out is mirrored, an opacity of 0.3 counting as progress 0.7, so both directions are compared
    // with the same curve.
    const auto sample = [&](const QPoint& pointer, bool in) {
        QTest::mouseMove(&view_, pointer);
        EasedSamples progress;
        for (int elapsed = frame; elapsed < 150; elapsed += frame) {
            clock.step(frame, frame);
            progress.append({double(elapsed), in ? tint->opacity() : 1 - tint->opacity()});
        }
        clock.step(4 * frame, frame);
        return progress;
    };
    const EasedSamples fadeIn = sample(vote->mapToScene(QPointF(vote->width() / 2, 4)).toPoint(), true);
    EXPECT_TRUE(liesOnCurve(fadeIn, TimingCurves::easeOut(), 150, frame)) << ::testing::PrintToString(fadeIn);
    EXPECT_EQ(tint->opacity(), 1);
    // Forty pixels beyond the right edge takes the pointer off the button, which starts the fade
    // out.
    const EasedSamples fadeOut = sample(vote->mapToScene(QPointF(vote->width() + 40, 4)).toPoint(), false);
    EXPECT_TRUE(liesOnCurve(fadeOut, TimingCurves::easeOut(), 150, frame))
        << ::testing::PrintToString(fadeOut);
    EXPECT_EQ(tint->opacity(), 0);
}

} // namespace
