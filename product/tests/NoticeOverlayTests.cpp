#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "NoticeManager.h"
#include "NoticeOverlayModel.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <QEasingCurve>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

QJsonObject notice(const QString& id, const QJsonObject& extra = {})
{
    QJsonObject object{{"id", id},
                       {"title", "Title " + id},
                       {"message", "Message of " + id},
                       {"persistent", false},
                       {"priority", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

class NoticeOverlayTests : public TemporaryFolderTest {
protected:
    NoticeOverlayTests()
    {
        EXPECT_TRUE(standIn_.listen());
        preferences_.setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        manager_.setUrlOpener([](const QUrl&) {});
    }

    void fetch(const QJsonArray& notices)
    {
        standIn_.setNotices(notices);
        awaitTask(manager_.fetchAndShowNotice(Api::local, "vistrel", "1.0"));
    }

    // The overlay over a window-sized page, following this test's manager.
    void show()
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setInitialProperties({{"model", QVariant::fromValue(&model_)}});
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/Notice/NoticeOverlay.qml")));
        ASSERT_EQ(view_.status(), QQuickView::Ready) << view_.errors().value(0).toString().toStdString();
        view_.resize(640, 560);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    QQuickItem* item(const char* name) const { return view_.rootObject()->findChild<QQuickItem*>(name); }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->height() > 0;
    }
    void click(const char* name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
    }

    BackendStandIn standIn_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    NoticeManager manager_{preferences_};
    NoticeOverlayModel model_{manager_, nullptr};
    QQuickView view_;
};

TEST_F(NoticeOverlayTests, TheModelFollowsTheManagerAndAnswersIt)
{
    QSignalSpy noticeChanges(&model_, &NoticeOverlayModel::noticeChanged);
    EXPECT_FALSE(model_.cardShown());
    fetch({notice("a"), notice("b")});
    EXPECT_TRUE(model_.cardShown());
    EXPECT_EQ(model_.notice()->id, "a");
    EXPECT_EQ(noticeChanges.count(), 1);
    model_.dismiss();
    EXPECT_EQ(model_.notice()->id, "b") << "the next notice replaces the first";
    EXPECT_TRUE(model_.cardShown());
    model_.performAction();
    EXPECT_FALSE(model_.cardShown());
    EXPECT_FALSE(model_.hasNotice());
    EXPECT_EQ(preferences_.get(NoticeManager::dismissedNoticeIdsKey), (QStringList{"a", "b"}));
}

TEST_F(NoticeOverlayTests, TheCardShowsTheNoticeAndHandsBackTheChoice)
{
    fetch({notice("a", {{"symbol", "arrow.down.circle.fill"},
                        {"buttonTitle", "Install"},
                        {"message", QString("A long message that wraps. ").repeated(20)}}),
           notice("b")});
    show();
    ASSERT_TRUE(shown("noticeStack"));
    EXPECT_EQ(item("noticeStack")->width(), 340);
    EXPECT_GT(item("noticeMessage")->height(), 200) << "a long message makes the card taller";
    EXPECT_TRUE(shown("noticeSymbol"));
    EXPECT_TRUE(shown("noticeAction"));
    EXPECT_TRUE(shown("noticeNotNow"));
    EXPECT_EQ(item("noticeTitle")->property("text"), "Title a");

    click("noticeNotNow");
    EXPECT_EQ(model_.notice()->id, "b");
    // The card lays out the next notice on its next polish.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        QQuickItem* title = item("noticeTitle");
        return title && title->property("text") == "Title b" && !shown("noticeSymbol") && title->y() < 40;
    })) << "the title heads a card without a symbol";
    // Without a button and a symbol: only the close button dismisses.
    EXPECT_FALSE(shown("noticeAction"));
    EXPECT_FALSE(shown("noticeNotNow"));
    click("closeButton");
    EXPECT_FALSE(model_.cardShown());
    // The removal the close button asks for runs on the card's dismissal curve, not on the spring.
    QObject* closeExit = view_.rootObject()->findChild<QObject*>("noticeCloseExit");
    ASSERT_TRUE(closeExit);
    EXPECT_TRUE(closeExit->property("running").toBool());
    EXPECT_EQ(closeExit->property("duration").toInt(), 300);
    EXPECT_EQ(closeExit->property("easing").value<QEasingCurve>().type(), QEasingCurve::InOutQuad);
    EXPECT_FALSE(view_.rootObject()->findChild<QObject*>("noticeExitSpring")->property("running").toBool());
    EXPECT_TRUE(QTest::qWaitFor([this] { return item("noticeStack") == nullptr; }));
}

TEST_F(NoticeOverlayTests, AButtonWithoutAnActionOnlyDismisses)
{
    fetch({notice("a", {{"buttonTitle", "OK"}})});
    show();
    click("noticeAction");
    EXPECT_FALSE(model_.cardShown());
    EXPECT_EQ(preferences_.get(NoticeManager::dismissedNoticeIdsKey), QStringList{"a"});
}

} // namespace
