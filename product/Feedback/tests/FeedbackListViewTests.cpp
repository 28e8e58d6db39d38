#include "BackendStandIn.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackManager.h"
#include "Preferences.h"
#include "QuickItemSearch.h"
#include "StandardPreferences.h"
#include "TemporaryFolderTest.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

class FeedbackListViewTest : public TemporaryFolderTest {
protected:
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
    QList<QQuickItem*> rows() const
    {
        return findVisibleItems(view_.contentItem(), QStringLiteral("topicRow"));
    }
    void click(QQuickItem* item)
    {
        QTest::mouseClick(
            &view_, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, std::min(12.0, item->height() / 2))).toPoint());
    }

    BackendStandIn standIn_;
    QQuickView view_;
};

TEST_F(FeedbackListViewTest, ARowOpensItsDetailSheetAgainAfterItClosed)
{
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    // The list keeps open topics only: the pending ones wait for the board.
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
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
    const int fetches = int(standIn_.requests().size());
    QTest::mouseClick(&view_, Qt::LeftButton, {},
                      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleItem(view_.contentItem(), "cancelButton") == nullptr; }));
    QTest::qWait(200);
    EXPECT_EQ(standIn_.requests().size(), fetches);
}

} // namespace
