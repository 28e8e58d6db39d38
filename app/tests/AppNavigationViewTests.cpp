#include "AppEditorDialogs.h"
#include "AppNavigationModel.h"
#include "AppSettings.h"
#include "AwaitTask.h"
#include "BrowserDestination.h"
#include "ClientManager.h"
#include "EventWait.h"
#include "Router.h"
#include "ShellServicesTest.h"
#include "TemporaryFolderTest.h"
#include "ViewRegistry.h"
#include "VistrelWindowController.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// A visible item whose `text` is `text`.
QQuickItem* findText(QQuickItem* item, const QString& text)
{
    if (item->isVisible() && item->property("text").toString() == text && item->width() > 0) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findText(child, text)) {
            return found;
        }
    }
    return nullptr;
}

void click(QQuickWindow& window, QQuickItem& item)
{
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
}

class AppNavigationViewTest : public ShellServicesTest {
protected:
    AppNavigationViewTest()
    {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
    }

    VistrelWindow& window() { return *delegate_->windowController()->window(); }

    // The window as drawn once its animations have settled.
    QImage settledImage()
    {
        QTest::qWait(450);
        return window().grabWindow();
    }
};

} // namespace

TEST_F(AppNavigationViewTest, EachRouteShowsItsPageBesideTheSidebarWithThePlayerBarOffTheEditor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    EXPECT_EQ(window().size(), QSize(980, 612));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    for (const char* route : {"library", "feedback", "settings", "discover", "browse", "newest", "editor",
                              "playlists", "browseCategory:anime"}) {
        SCOPED_TRACE(route);
        const DeepLink link = DeepLink::fromRoute(QString::fromUtf8(route));
        delegate_->open(link);
        // The player bar's fade has ended (a loaded machine draws the editor's first frames late).
        QQuickItem* playerBar = findItem(window().contentItem(), QStringLiteral("playerBarRow"));
        ASSERT_NE(playerBar, nullptr);
        const double shownOpacity = link.route->name() == QLatin1String("editor") ? 0 : 1;
        EXPECT_TRUE(processEventsUntil([&] { return playerBar->opacity() == shownOpacity; }));
        const QImage image = settledImage();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-%1.png").arg(QString::fromUtf8(route)));

        // The editor's page is registered; the other routes' pages come with their own issues.
        const bool isEditor = link.route->name() == QLatin1String("editor");
        // Browse's variants share the Browse page.
        const QString page = BrowserDestination::page(*link.route, AppSettings::defaults()).component;
        EXPECT_EQ(findItem(window().contentItem(), "placeholder:" + page) != nullptr, !isEditor);
        const QColor sidebar = image.pixelColor(60, 300);
        const QColor detail = image.pixelColor(600, 300);
        EXPECT_NE(sidebar, detail);
        // The middle of the player bar's band, 10 above the bottom edge and 54 high.
        const QColor band = image.pixelColor(300, image.height() - 10 - 5);
        if (isEditor) {
            EXPECT_EQ(band, detail);
        } else {
            EXPECT_LT(band.lightness(), 100);
        }
    }
    EXPECT_EQ(delegate_->router().browserRoute().size(), 1);
}

TEST_F(AppNavigationViewTest, TheEditorRouteShowsTheEditorsViewsWithItsInspectorOpenAndItsTools)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    QTest::qWait(450);
    QQuickItem* root = window().contentItem();
    for (const char* name :
         {"placeholder:page:editor", "placeholder:EditorAssetView", "placeholder:EditorInspectorView"}) {
        EXPECT_EQ(findItem(root, QString::fromUtf8(name)), nullptr) << name;
    }
    // Items of the editor's own views: the asset view's drop card, the inspector's title field.
    QQuickItem* dropCard = findItem(root, QStringLiteral("dropCard"));
    QQuickItem* titleField = findItem(root, QStringLiteral("titleField"));
    ASSERT_NE(dropCard, nullptr);
    ASSERT_NE(titleField, nullptr);
    QQuickItem* inspector = findItem(root, QStringLiteral("editorInspectorView"));
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->width(), 270);
    EXPECT_EQ(delegate_->router().inspectorWidth(), 270);
    EXPECT_LT(dropCard->mapToScene({dropCard->width(), 0}).x(), inspector->mapToScene({0, 0}).x());
    EXPECT_EQ(window().title(), QStringLiteral("Editor"));
    // The titlebar holds the asset view's tools and the inspector's Create button.
    QQuickItem* create = findItem(root, QStringLiteral("createButton"));
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isEnabled()) << "nothing loaded";
    EXPECT_NE(findText(root, QStringLiteral("Browse")), nullptr);

    // The page goes once the stack's deferred deletion has run, as the application's loop runs it.
    delegate_->open(DeepLink::fromRoute(QStringLiteral("discover")));
    EXPECT_TRUE(processEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return delegate_->router().inspectorWidth() == 0;
    }));
}

TEST_F(AppNavigationViewTest, TheRemoteNoticesCardIsLoadedFromTheProductModule)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* overlay = findItem(window().contentItem(), QStringLiteral("noticeOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->property("item").value<QObject*>(), nullptr);
}

TEST_F(AppNavigationViewTest, TheEditorsChooserOpensOverTheWindowAndEscapeCancelsIt)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QCoro::Task<std::optional<QString>> choosing = AppEditorDialogs::shared().chooseVideoFile();
    ASSERT_TRUE(processEventsUntil([&] { return findText(window().contentItem(), "Select Video File"); }));
    window().grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-editor-chooser.png"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(choosing)), std::nullopt);
    EXPECT_EQ(findText(window().contentItem(), "Select Video File"), nullptr);
}

TEST_F(AppNavigationViewTest, KeysAndTheBackButtonReachTheRouter)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(delegate_->router().currentBaseRoute() == BrowserRoute::editor());

    delegate_->router().push(BrowserRoute::newest());
    delegate_->router().push(BrowserRoute::search(QStringLiteral("neon")));
    QQuickItem* back = findItem(window().contentItem(), QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    for (int click = 0; click < 2; ++click) {
        QTest::qWait(50);
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    }
    EXPECT_TRUE(delegate_->router().browserRoute().isEmpty());
}

TEST_F(AppNavigationViewTest, RefreshReachesTheShownPageAndEditingKeysTheFocusedField)
{
    ViewRegistry::shared()->registerView(QStringLiteral("page:settings"),
                                         QUrl::fromLocalFile(REFRESHABLE_PAGE));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    delegate_->open(DeepLink::fromRoute(QStringLiteral("settings")));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (page = findItem(window().contentItem(), "refreshablePage")); }));
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(page->property("refreshes").toInt(), 1);

    QQuickItem* field = findItem(page, QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(&window(), Qt::Key_A);
    QTest::keyClick(&window(), Qt::Key_B);
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->property("text").toString(), QString());
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
    // The page's title names the window; its items fill the titlebar band.
    EXPECT_EQ(window().title(), QStringLiteral("Refreshable"));
    EXPECT_NE(findItem(window().contentItem(), QStringLiteral("pageAction")), nullptr);
    delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
    EXPECT_TRUE(processEventsUntil([&] { return window().title() == QStringLiteral("Vistrel"); }));
    EXPECT_EQ(findItem(window().contentItem(), QStringLiteral("pageAction")), nullptr);
    ViewRegistry::shared()->registerView(QStringLiteral("page:settings"), QUrl());
}

TEST_F(AppNavigationViewTest, HidingTheSidebarIsStoredAndClosesTheBarsSpacer)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* toggle = findItem(window().contentItem(), QStringLiteral("sidebarToggle"));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(&window(), Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    EXPECT_FALSE(standard_.get(AppSettings::showSidebar()));
    EXPECT_EQ(findItem(window().contentItem(), QStringLiteral("sidebar")), nullptr);
    QQuickItem* spacer =
        window().contentItem()->findChild<QQuickItem*>(QStringLiteral("playerBarLeadingSpacer"));
    ASSERT_NE(spacer, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return spacer->width() == 0; }));
    QTest::qWait(300);
    window().grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-sidebar-hidden.png"));
    QTest::mouseClick(&window(), Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    EXPECT_TRUE(standard_.get(AppSettings::showSidebar()));
    EXPECT_TRUE(processEventsUntil([&] { return spacer->width() == 188; }));
}

TEST_F(AppNavigationViewTest, AModalOverlayRaisesTheShieldWithoutTakingClicks)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* shield = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("interactionShield"));
    ASSERT_NE(shield, nullptr);
    EXPECT_FALSE(shield->isVisible());
    delegate_->router().setPublishVistrel(QStringLiteral("abc"));
    EXPECT_TRUE(shield->isVisible());
    EXPECT_FALSE(shield->isEnabled());
    delegate_->router().setPublishVistrel(QString());
    EXPECT_FALSE(shield->isVisible());
    delegate_->navigation()->setShowOnboarding(true);
    EXPECT_TRUE(shield->isVisible());
}

TEST_F(AppNavigationViewTest, TheWindowKeepsItsMinimumAndItsFrameAcrossARelaunch)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    window().resize(700, 800);
    EXPECT_TRUE(processEventsUntil([&] { return window().size() == QSize(980, 800); }, 3000))
        << window().width() << "x" << window().height();
    window().setGeometry(QRect(120, 80, 1100, 700));
    processEventsUntil([&] { return window().geometry().size() == QSize(1100, 700); }, 3000);
    const QRect frame = window().geometry();
    window().close();
    EXPECT_EQ(standard_.get(AppSettings::lastWindowFrame()), QRectF(frame));

    Router router(nullptr);
    QQmlEngine engine;
    VistrelWindowController relaunched(router, standard_, &engine);
    relaunched.restoreWindowFrame();
    EXPECT_EQ(relaunched.window()->geometry(), frame);
}

TEST_F(ShellServicesTest, WithoutAnAccountTheLaunchExplainsOnceAndRefusesTheSettingsScheme)
{
    container_->setAnswers({CloudAccountStatus::noAccount});
    alertAnswer_ = 1;
    delegate().applicationWillFinishLaunching();
    delegate().applicationDidFinishLaunching();
    QSignalSpy finished(&delegate(), &AppDelegate::iCloudCheckFinished);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(shownAlerts_.size(), 1);
    EXPECT_EQ(shownAlerts_[0].informativeText,
              QStringLiteral("iCloud is required to browse and download Vistrels from the community platform."
                             "\n\nPlease sign in to iCloud in System Preferences."));
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("Refused to open x-apple.systempreferences:")).size(), 1);
    EXPECT_EQ(events().size(), 2); // the Discover page, then the launch
}

TEST_F(ShellServicesTest, TheAccountAlertTheDebugLoggingAlertAndTheFileMenuAsShown)
{
    presentsAlerts_ = true;
    container_->setAnswers({CloudAccountStatus::noAccount});
    delegate().applicationWillFinishLaunching();
    delegate().applicationDidFinishLaunching();
    QQuickWindow& window = *delegate().windowController()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    QSignalSpy finished(&delegate(), &AppDelegate::iCloudCheckFinished);

    ASSERT_TRUE(processEventsUntil([&] {
        return findText(window.contentItem(), QStringLiteral("iCloud Not Available")) &&
               findText(window.contentItem(), QStringLiteral("OK"));
    }));
    EXPECT_NE(findText(window.contentItem(), QStringLiteral("Open System Preferences")), nullptr);
    QTest::qWait(400);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-icloud-alert.png"));
    click(window, *findText(window.contentItem(), QStringLiteral("OK")));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));

    delegate().menuManager().trigger(QStringLiteral("toggleExtraDebugLogging"));
    ASSERT_TRUE(processEventsUntil([&] {
        return findText(window.contentItem(), QStringLiteral("Extra Debug Logging Enabled")) &&
               findText(window.contentItem(), QStringLiteral("OK"));
    }));
    EXPECT_TRUE(diagnosticsSwitch_);
    QTest::qWait(400);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-debug-logging-alert.png"));
    click(window, *findText(window.contentItem(), QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([&] { return !AlertPresenter::shared()->isShowing(); }));

    QQuickItem* file = findText(window.contentItem(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    click(window, *file);
    ASSERT_TRUE(processEventsUntil(
        [&] { return findText(window.contentItem(), QStringLiteral("Create New Vistrel")); }));
    QTest::qWait(300);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-file-menu.png"));
    click(window, *findText(window.contentItem(), QStringLiteral("Create New Vistrel")));
    EXPECT_TRUE(
        processEventsUntil([&] { return delegate().router().currentBaseRoute() == BrowserRoute::editor(); }));
}
