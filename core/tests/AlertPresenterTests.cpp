#include "AlertPresenter.h"
#include "AppLogger.h"
#include "AwaitTask.h"
#include "EventWait.h"
#include "SimpleError.h"
#include "TaskExtensions.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

// Items of a window whose property `name` holds `value`.
QQuickItem* findItem(QQuickItem* root, const char* name, const QVariant& value)
{
    if (root->property(name) == value) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name, value)) {
            return found;
        }
    }
    return nullptr;
}

class AlertPresenterTest : public ::testing::Test {
protected:
    AlertPresenterTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { entries_.append(entry); });
    }
    ~AlertPresenterTest() override { AppLogger::setSink({}); }

    void showScene()
    {
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_->setSource(QUrl::fromLocalFile(QStringLiteral(ALERT_SCENE)));
        ASSERT_EQ(view_->status(), QQuickView::Ready) << view_->errors().value(0).toString().toStdString();
        view_->show();
        view_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    // The window that shows the alert once its OK button is on screen.
    QQuickWindow* windowWithOkButton(QQuickItem** button) const
    {
        QQuickWindow* found = nullptr;
        processEventsUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                auto* quick = qobject_cast<QQuickWindow*>(window);
                if (!quick || !quick->isExposed()) {
                    continue;
                }
                QQuickItem* ok = findItem(quick->contentItem(), "text", QStringLiteral("OK"));
                if (ok && ok->isVisible() && ok->width() > 0 && ok->opacity() == 1.0) {
                    *button = ok;
                    found = quick;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    void clickOk()
    {
        QQuickItem* button = nullptr;
        QQuickWindow* window = windowWithOkButton(&button);
        ASSERT_NE(window, nullptr);
        // Let the opening transition settle before the click lands.
        QTest::qWait(300);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    QString shownText() const
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
                if (QObject* label = quick->contentItem()->findChild<QObject*>(QStringLiteral("alertText"))) {
                    if (!label->property("text").toString().isEmpty()) {
                        return label->property("text").toString();
                    }
                }
            }
        }
        return {};
    }

    std::unique_ptr<QQuickView> view_;
    QList<AppLogger::Entry> entries_;
};

} // namespace

TEST_F(AlertPresenterTest, ClickingOkFinishesTheAlertShownInTheWindow)
{
    showScene();
    QCoro::Task<void> alert =
        AlertPresenter::present(SimpleError(QStringLiteral("The disk <b>is</b> full.")));
    QQuickItem* button = nullptr;
    ASSERT_EQ(windowWithOkButton(&button), view_.get());
    EXPECT_TRUE(AlertPresenter::shared()->isShowing());
    // Plain text: the markup shows as written.
    EXPECT_EQ(shownText(), QStringLiteral("The disk <b>is</b> full."));
    clickOk();
    awaitTask(std::move(alert));
    EXPECT_FALSE(AlertPresenter::shared()->isShowing());
}

TEST_F(AlertPresenterTest, WithoutAHostTheAlertHasAWindowOfItsOwn)
{
    const int windowsBefore = int(QGuiApplication::topLevelWindows().size());
    QCoro::Task<void> alert = AlertPresenter::present(SimpleError(QStringLiteral("No host here.")));
    QQuickItem* button = nullptr;
    ASSERT_NE(windowWithOkButton(&button), nullptr);
    EXPECT_EQ(shownText(), QStringLiteral("No host here."));
    clickOk();
    awaitTask(std::move(alert));
    // The alert's own window goes with it.
    EXPECT_TRUE(
        processEventsUntil([&] { return int(QGuiApplication::topLevelWindows().size()) == windowsBefore; }));
}

TEST_F(AlertPresenterTest, RunFinishesWithTheIndexOfTheChosenButton)
{
    showScene();
    Alert alert;
    alert.messageText = QStringLiteral("Not Available");
    alert.informativeText = QStringLiteral("Sign in first.");
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Open Settings")};
    QCoro::Task<int> shown = AlertPresenter::shared()->run(alert);
    QQuickItem* ok = nullptr;
    ASSERT_EQ(windowWithOkButton(&ok), view_.get());
    EXPECT_EQ(shownText(), QStringLiteral("Not Available"));
    QObject* informative = view_->contentItem()->findChild<QObject*>(QStringLiteral("alertInformativeText"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->property("text").toString(), QStringLiteral("Sign in first."));
    QQuickItem* second = findItem(view_->contentItem(), "text", QStringLiteral("Open Settings"));
    ASSERT_NE(second, nullptr);
    QTest::qWait(300);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {},
                      second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint());
    EXPECT_EQ(awaitTask(std::move(shown)), 1);
}

TEST_F(AlertPresenterTest, WithErrorAlertLogsAndShowsOnlyFailures)
{
    showScene();
    awaitTask(TaskExtensions::withErrorAlert([]() -> QCoro::Task<void> { co_return; }));
    EXPECT_TRUE(entries_.isEmpty());
    EXPECT_FALSE(AlertPresenter::shared()->isShowing());

    QCoro::Task<void> failing = TaskExtensions::withErrorAlert([]() -> QCoro::Task<void> {
        throw SimpleError(QStringLiteral("Upload failed."));
        co_return;
    });
    QQuickItem* button = nullptr;
    ASSERT_EQ(windowWithOkButton(&button), view_.get());
    // Shown as plain text, exactly as the error says it.
    EXPECT_EQ(shownText(), QStringLiteral("Upload failed."));
    ASSERT_EQ(entries_.size(), 1);
    EXPECT_EQ(entries_[0].type, AppLogger::LogType::error);
    EXPECT_TRUE(entries_[0].function.contains(QStringLiteral("withErrorAlert")))
        << entries_[0].function.toStdString();
    clickOk();
    awaitTask(std::move(failing));
}

TEST_F(AlertPresenterTest, ReturnChoosesTheFirstAndDefaultButton)
{
    showScene();
    Alert alert;
    alert.messageText = QStringLiteral("Sign In");
    alert.buttons = {QStringLiteral("Learn More"), QStringLiteral("OK")};
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        std::optional<int> chosen;
        QCoro::connect(AlertPresenter::shared()->run(alert), view_.get(),
                       [&](int button) { chosen = button; });
        QQuickItem* ok = nullptr;
        ASSERT_EQ(windowWithOkButton(&ok), view_.get());
        QTest::qWait(300);
        QTest::keyClick(view_.get(), key);
        EXPECT_TRUE(processEventsUntil([&] { return chosen.has_value(); }, 3000));
        EXPECT_EQ(chosen, 0);
        if (!chosen) {
            // Closed by hand, so the next case starts without it.
            QTest::mouseClick(view_.get(), Qt::LeftButton, {},
                              ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
            processEventsUntil([&] { return chosen.has_value(); }, 3000);
        }
    }
}
