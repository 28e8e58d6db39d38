#include "AppEditorDialogs.h"
#include "AppNavigationModel.h"
#include "AppSettings.h"
#include "Appearance.h"
#include "AwaitTask.h"
#include "BackendStandIn.h"
#include "BrowserDestination.h"
#include "CardPromotionInteractionExclusionRegistry.h"
#include "CatalogManager.h"
#include "ClientManager.h"
#include "CloudFixtureBuilder.h"
#include "DeepLink.h"
#include "EventWait.h"
#include "FeedbackBoardModel.h"
#include "Fixtures.h"
#include "HelpMenuActions.h"
#include "Library.h"
#include "NoticeManager.h"
#include "OnboardingManager.h"
#include "PlaylistManager.h"
#include "PlaylistServices.h"
#include "PublishVistrelSheet.h"
#include "QuickItemSearch.h"
#include "Router.h"
#include "SharedSettings.h"
#include "ShellServicesTest.h"
#include "StandardPreferences.h"
#include "SteppedClock.h"
#include "TemporaryFolderTest.h"
#include "TimingCurves.h"
#include "TrimmingController.h"
#include "ViewRegistry.h"
#include "Vistrel.h"
#include "VistrelEditor.h"
#include "VistrelWindowController.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "ShellQmlPlugins.h"

namespace {

void click(QQuickWindow& window, QQuickItem& item)
{
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
}

// Launches as the application does; the window's menu bar once the window is on the screen, or null.
QQuickItem* launchedMenuBar(AppDelegate& delegate)
{
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    QQuickWindow* window = delegate.windowController()->window();
    return QTest::qWaitForWindowExposed(window) ? findItem(window->contentItem(), QStringLiteral("menuBar"))
                                                : nullptr;
}

// Drags `urls` from another program over the window to `point` and drops them there, as the window system
// hands them to the window; whether the drop was taken.
bool dropOnWindow(QWindow& window, const QPoint& point, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&window, &leave);
        return false;
    }
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

QRectF sceneRect(const QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

// Real pointer input, through the X server's test extension, from this process: a program started for
// each move (xdotool) took more than ten seconds to come up beside a busy suite.
class FakePointer {
public:
    FakePointer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~FakePointer() { xcb_disconnect(connection_); }
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    void moveTo(int x, int y) { send(XCB_MOTION_NOTIFY, 0, x, y); }
    void click()
    {
        send(XCB_BUTTON_PRESS, 1, 0, 0);
        send(XCB_BUTTON_RELEASE, 1, 0, 0);
    }

private:
    // Returns once the server has taken the event.
    void send(uint8_t type, uint8_t detail, int x, int y)
    {
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
};

class AppNavigationViewTest : public ShellServicesTest {
protected:
    AppNavigationViewTest()
    {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        // The services follow no playlists in tests; the playlist pages show this manager's, over a suite
        // and player of its own, so it leaves the shell's player alone.
        SharedSettings::registerDefaults(playlistSuite_);
        playlistPlayer_ = std::make_unique<PlayerManager>(playlistSuite_, screens_);
        playlists_ = std::make_unique<PlaylistManager>(playlistSuite_, *playlistPlayer_,
                                                       path(QStringLiteral("artwork")));
        PlaylistServices::shared().playlistManager = playlists_.get();
    }
    ~AppNavigationViewTest() override { PlaylistServices::shared().playlistManager = nullptr; }

    VistrelWindow& window() { return *delegate_->windowController()->window(); }

    // The dark pixels in the band 10 above the bottom edge, 54 high, where the player bar floats: its
    // controls draw dark symbols there once the player has its item.
    static int playerBarDarkPixels(const QImage& image)
    {
        int darkPixels = 0;
        for (int y = image.height() - 64; y < image.height() - 10; y += 2) {
            for (int x = 200; x < image.width(); x += 2) {
                darkPixels += image.pixelColor(x, y).lightness() < 150 ? 1 : 0;
            }
        }
        return darkPixels;
    }

    // `backend` serves `notice` to the shared notice manager, which reads the backend from the standard
    // preferences, in this test's home.
    void serveNotice(BackendStandIn& backend, const QJsonObject& notice)
    {
        ASSERT_TRUE(backend.listen());
        QDir().mkpath(Preferences::folder());
        standardPreferences().setValue(backendBaseURLKey(Api::local), backend.baseURL());
        backend.setNotices(QJsonArray{notice});
    }

    // The route id of the page the page stack shows; empty for none.
    static QString shownRoute(const QQuickItem& stack)
    {
        const auto* page = qvariant_cast<QQuickItem*>(stack.property("currentItem"));
        return page ? page->property("route").toMap().value(QStringLiteral("id")).toString() : QString();
    }

    // The window as drawn once its animations have settled.
    QImage settledImage()
    {
        QTest::qWait(450);
        return window().grabWindow();
    }

    Preferences playlistSuite_{QStringLiteral("com.norvane.VistrelTests.playlists")};
    std::unique_ptr<PlayerManager> playlistPlayer_;
    std::unique_ptr<PlaylistManager> playlists_;
};

} // namespace

TEST_F(AppNavigationViewTest, TheBarsBlurThePageBehindThemOnceTheWindowHasDrawn)
{
    QQuickItem* content = window().contentItem();
    QQuickItem* band = findItem(content, QStringLiteral("toolbarBand"));
    QQuickItem* page = findItem(content, QStringLiteral("content"));
    QQuickItem* stack = findItem(content, QStringLiteral("pageStack"));
    auto* playerBar =
        qvariant_cast<QQuickItem*>(findItem(content, QStringLiteral("playerBar"))->property("item"));
    ASSERT_NE(band, nullptr);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(playerBar, nullptr);
    const auto backdrop = [](QQuickItem* item) {
        return qvariant_cast<QQuickItem*>(item->property("backdrop"));
    };
    ASSERT_FALSE(window().isDrawn());
    EXPECT_EQ(backdrop(band), nullptr);
    EXPECT_EQ(backdrop(playerBar), nullptr);

    ASSERT_TRUE(processEventsUntil([&] { return window().isDrawn(); }));
    EXPECT_EQ(backdrop(band), stack);
    // The split view holding the sidebar and the page.
    ASSERT_NE(backdrop(playerBar), nullptr);
    EXPECT_TRUE(backdrop(playerBar)->isAncestorOf(page));
    EXPECT_FALSE(backdrop(playerBar)->isAncestorOf(playerBar));
}

TEST_F(AppNavigationViewTest, TheBarAndTheSidebarTakeTheirShadowsAndMasksOnceTheWindowHasDrawn)
{
    QQuickItem* content = window().contentItem();
    auto* playerBar =
        qvariant_cast<QQuickItem*>(findItem(content, QStringLiteral("playerBar"))->property("item"));
    auto* sidebar =
        qvariant_cast<QQuickItem*>(findItem(content, QStringLiteral("sidebar"))->property("item"));
    ASSERT_NE(playerBar, nullptr);
    ASSERT_NE(sidebar, nullptr);
    QQuickItem* avatar = findItem(sidebar, QStringLiteral("avatar"));
    ASSERT_NE(avatar, nullptr);
    ASSERT_FALSE(window().isDrawn());
    EXPECT_FALSE(playerBar->property("polished").toBool());
    EXPECT_FALSE(avatar->isVisible());

    ASSERT_TRUE(processEventsUntil([&] { return window().isDrawn(); }));
    EXPECT_TRUE(playerBar->property("polished").toBool());
    EXPECT_TRUE(avatar->isVisible());
}

TEST_F(AppNavigationViewTest, ALinkToAVistrelThatDoesNotExistShowsTheDetailPagesNotFoundState)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    awaitStartUp();
    delegate_->open(DeepLink::fromRoute(QStringLiteral("vistrelDetail:no-such-vistrel")));
    QQuickItem* empty = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        return (empty = findVisibleItem(window().contentItem(), QStringLiteral("detailEmptyState")));
    }));
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("Vistrel Not Available"));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-vistrel-not-found.png"));
}

TEST_F(AppNavigationViewTest, EachRouteShowsItsPageBesideTheSidebarWithThePlayerBarOffTheEditor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // The player bar's controls enable once the start-up tasks have given the player its item.
    awaitStartUp();
    // The start-up tasks have ended; the player's item reaches the bar's controls a few frames later.
    EXPECT_TRUE(processEventsUntil([&] { return playerBarDarkPixels(window().grabWindow()) > 20; }));
    EXPECT_EQ(window().size(), QSize(980, 612));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    for (const char* route : {"library", "feedback", "settings", "discover", "browse", "newest", "editor",
                              "playlists", "browseCategory:anime"}) {
        SCOPED_TRACE(route);
        const DeepLink link = DeepLink::fromRoute(QString::fromUtf8(route));
        delegate_->open(link);
        // The player bar's fade has ended (a loaded machine draws the editor's first frames late).
        QQuickItem* playerBar = findVisibleItem(window().contentItem(), QStringLiteral("playerBarRow"));
        ASSERT_NE(playerBar, nullptr);
        const double shownOpacity = link.route->name() == QLatin1String("editor") ? 0 : 1;
        EXPECT_TRUE(processEventsUntil([&] { return playerBar->opacity() == shownOpacity; }));
        const QImage image = settledImage();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-%1.png").arg(QString::fromUtf8(route)));

        const bool isEditor = link.route->name() == QLatin1String("editor");
        // Browse's variants share the Browse page.
        const QString page = BrowserDestination::page(*link.route, AppSettings::defaults()).component;
        EXPECT_EQ(findVisibleItem(window().contentItem(), "placeholder:" + page), nullptr)
            << "every route has its page";
        if (link.route->name() == QLatin1String("playlists")) {
            // With no playlist of the user's, the Favorites card stands alone.
            EXPECT_NE(findVisibleItem(window().contentItem(), QStringLiteral("card:Favorites")), nullptr);
        }
        const QColor sidebar = image.pixelColor(60, 300);
        const QColor detail = image.pixelColor(600, 300);
        EXPECT_NE(sidebar, detail);
        // The player bar's controls draw dark symbols in its band, except over the editor.
        const QColor band = image.pixelColor(300, image.height() - 10 - 5);
        if (isEditor) {
            // Only the aurora's gentle gradient between the two.
            const int difference =
                std::max({std::abs(band.red() - detail.red()), std::abs(band.green() - detail.green()),
                          std::abs(band.blue() - detail.blue())});
            EXPECT_LE(difference, 6) << band.name().toStdString() << " " << detail.name().toStdString();
        } else {
            EXPECT_GT(playerBarDarkPixels(image), 20) << "the player bar's controls";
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
        EXPECT_EQ(findVisibleItem(root, QString::fromUtf8(name)), nullptr) << name;
    }
    // Items of the editor's own views: the asset view's drop card, the inspector's title field.
    QQuickItem* dropCard = findVisibleItem(root, QStringLiteral("dropCard"));
    QQuickItem* titleField = findVisibleItem(root, QStringLiteral("titleField"));
    ASSERT_NE(dropCard, nullptr);
    ASSERT_NE(titleField, nullptr);
    QQuickItem* inspector = findVisibleItem(root, QStringLiteral("editorInspectorView"));
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->width(), 270);
    EXPECT_EQ(delegate_->router().inspectorWidth(), 270);
    EXPECT_LT(dropCard->mapToScene({dropCard->width(), 0}).x(), inspector->mapToScene({0, 0}).x());
    EXPECT_EQ(window().title(), QStringLiteral("Editor"));
    EXPECT_EQ(findVisibleItem(root, QStringLiteral("navigationSubtitle")), nullptr) << "no file yet";
    // The titlebar holds the asset view's tools and the inspector's Create button.
    QQuickItem* create = findVisibleItem(root, QStringLiteral("createButton"));
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isEnabled()) << "nothing loaded";
    EXPECT_NE(findVisibleText(root, QStringLiteral("Browse")), nullptr);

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
    QQuickItem* overlay = findVisibleItem(window().contentItem(), QStringLiteral("noticeOverlay"));
    ASSERT_NE(overlay, nullptr);
    // Made once the window's first frame is on the screen.
    EXPECT_TRUE(processEventsUntil([&] { return overlay->property("item").value<QObject*>() != nullptr; }));
}

TEST_F(AppNavigationViewTest, KeysAndTheBackButtonReachTheRouter)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(delegate_->router().currentBaseRoute() == BrowserRoute::editor());

    delegate_->router().push(BrowserRoute::newest());
    delegate_->router().push(BrowserRoute::search(QStringLiteral("neon")));
    QQuickItem* back = findVisibleItem(window().contentItem(), QStringLiteral("backButton"));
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
    ASSERT_TRUE(processEventsUntil(
        [&] { return (page = findVisibleItem(window().contentItem(), "refreshablePage")); }));
    QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(page->property("refreshes").toInt(), 1);

    QQuickItem* field = findVisibleItem(page, QStringLiteral("field"));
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
    EXPECT_NE(findVisibleItem(window().contentItem(), QStringLiteral("pageAction")), nullptr);
    delegate_->open(DeepLink::fromRoute(QStringLiteral("feedback")));
    EXPECT_TRUE(processEventsUntil([&] { return window().title() == QStringLiteral("Feedback"); }));
    EXPECT_EQ(findVisibleItem(window().contentItem(), QStringLiteral("pageAction")), nullptr);
    // A page without a title leaves the application's name.
    ViewRegistry::shared()->registerView(QStringLiteral("page:settings"), QUrl());
    delegate_->open(DeepLink::fromRoute(QStringLiteral("settings")));
    EXPECT_TRUE(processEventsUntil([&] { return window().title() == QStringLiteral("Vistrel"); }));
}

TEST_F(AppNavigationViewTest, HidingTheSidebarIsStoredAndClosesTheBarsSpacer)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* toggle = findVisibleItem(window().contentItem(), QStringLiteral("sidebarToggle"));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(&window(), Qt::LeftButton, {},
                      toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    EXPECT_FALSE(standard_.get(AppSettings::showSidebar()));
    // Once the column has closed.
    EXPECT_TRUE(processEventsUntil(
        [&] { return findVisibleItem(window().contentItem(), QStringLiteral("sidebar")) == nullptr; }));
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

TEST_F(AppNavigationViewTest, TheAuroraGlowsBehindTheWindowInsetByTheSidebar)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* host = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("aurora"));
    ASSERT_NE(host, nullptr);
    QQuickItem* aurora = host->property("item").value<QQuickItem*>();
    ASSERT_NE(aurora, nullptr) << "nothing registered the aurora";
    EXPECT_EQ(host->findChild<QQuickItem*>(QStringLiteral("placeholder:AuroraBackground")), nullptr);
    EXPECT_EQ(aurora->size(), window().contentItem()->size());
    const std::pair<const char*, double> values[] = {{"leadingInset", 180},     {"intensity", 1.0},
                                                     {"widthFactor", 2.9},      {"heightFactor", 1.0},
                                                     {"verticalOffset", -0.44}, {"feather", 0.5}};
    for (const auto& [name, value] : values) {
        EXPECT_DOUBLE_EQ(aurora->property(name).toDouble(), value) << name;
    }
    delegate_->navigation()->setShowSidebar(false);
    EXPECT_DOUBLE_EQ(aurora->property("leadingInset").toDouble(), 0);
    delegate_->navigation()->setShowSidebar(true);
    EXPECT_DOUBLE_EQ(aurora->property("leadingInset").toDouble(), 180);
}

// A favourite that is not in the library shows, in the inspector, the download button the detail page
// has (it follows the library's copies of that vistrel, so a copy stored under another identifier makes
// it a Play Vistrel button) and the shared heart.
TEST_F(AppNavigationViewTest, TheInspectorOfARemoteFavouriteShowsTheSharedDownloadButtonAndHeart)
{
    const QString name = CloudFixtureBuilder(container_->embedded())
                             .addVistrels(QStringLiteral("harbour"), 1)
                             .first()
                             .recordID()
                             .recordName;
    awaitStartUp();
    awaitTask(services().profileManager().addFavorite(name));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
    const auto clickOn = [&](QQuickItem* item) {
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    QQuickItem* favorites = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (favorites = findVisibleItem(root, QStringLiteral("section:Favorites"))); }));
    clickOn(favorites);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (card = findVisibleItem(root, QStringLiteral("libraryCard:") + name)); }));
    clickOn(card);
    const auto label = [&] {
        QQuickItem* button = findVisibleItem(root, QStringLiteral("inspectorDownloadButton"));
        QQuickItem* text = button ? findItem(button, QStringLiteral("label")) : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    EXPECT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Download"); }))
        << label().toStdString();
    EXPECT_EQ(findVisibleItem(root, QStringLiteral("downloadButton")), nullptr);
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    window().grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-library-inspector-remote.png"));
    Appearance::shared().forceDark(true);
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-library-inspector-remote-dark.png"));
    Appearance::shared().forceDark(std::nullopt);

    ManagedObjectContext& context = services().library().dataStore().context();
    Vistrel* copy = context.insert<Vistrel>();
    copy->setIdentifier(QStringLiteral("harbour-copy"));
    copy->setRecordID(name);
    copy->setVersion(1);
    context.save();
    EXPECT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Play Vistrel"); }))
        << label().toStdString();

    // Its heart is the shared one: filled for a favourite, with its help text; a click takes the
    // favourite away.
    QQuickItem* heart = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        QQuickItem* button = findVisibleItem(root, QStringLiteral("inspectorFavoriteButton"));
        heart = button ? findItem(button, QStringLiteral("heart")) : nullptr;
        return heart && heart->property("name").toString() == QStringLiteral("heart.fill");
    }));
    QObject* model = heart->parentItem()->property("model").value<QObject*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->property("helpText").toString(), QStringLiteral("Remove from favorites"));
    clickOn(heart);
    EXPECT_TRUE(processEventsUntil([&] { return !services().profileManager().isFavorite(name); }));
}

TEST_F(AppNavigationViewTest, TheAuroraShowsThroughThePagesAndUnderTheOverlaysInBothAppearances)
{
    ManagedObjectContext& context = services().library().dataStore().context();
    QImage thumbnail(320, 180, QImage::Format_RGB32);
    thumbnail.fill(QColor(230, 120, 40));
    ASSERT_TRUE(
        thumbnail.save(QFileInfo(services().library().thumbnailURL(QStringLiteral("glow-1"))).absolutePath() +
                       QStringLiteral("/glow-1.jpg")));
    Vistrel* vistrel = context.insert<Vistrel>();
    vistrel->setIdentifier(QStringLiteral("glow-1"));
    vistrel->setTitle(QStringLiteral("Glow"));
    context.save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    auto* aurora = findItem(root, QStringLiteral("aurora"))->property("item").value<QQuickItem*>();
    ASSERT_NE(aurora, nullptr);
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    // How far the window drawn with the glow lies from the window drawn without it, at a point of the page.
    const auto glowAt = [&](const QPoint& point) {
        const QColor with = settledImage().pixelColor(point);
        aurora->setVisible(false);
        const QColor without = settledImage().pixelColor(point);
        aurora->setVisible(true);
        return std::max({std::abs(with.red() - without.red()), std::abs(with.green() - without.green()),
                         std::abs(with.blue() - without.blue())});
    };
    // In the middle of the page.
    const QPoint inThePage(620, 330);
    const QPoint underTheBand(560, 64);
    const QPoint belowTheBand(560, 90);
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(look.toStdString());
        Appearance::shared().forceDark(dark);
        delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
        ASSERT_TRUE(processEventsUntil([&] { return findVisibleItem(root, QStringLiteral("libraryView")); }));
        EXPECT_GT(glowAt(inThePage), 4) << "the page hides the glow";
        // Under the titlebar band, between its leading and trailing items, the glow comes through much as
        // it does in the page just below the band.
        EXPECT_GT(glowAt(underTheBand), glowAt(belowTheBand) / 2) << "the titlebar band hides the glow";
        settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-aurora-library-%1.png").arg(look));

        delegate_->navigation()->setShowSidebar(false);
        EXPECT_TRUE(processEventsUntil(
            [&] { return findVisibleItem(root, QStringLiteral("sidebarColumn")) == nullptr; }));
        // The glow now reaches the window's leading edge.
        EXPECT_GT(glowAt(QPoint(90, 330)), 4);
        settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-sidebar-hidden-%1.png").arg(look));
        delegate_->navigation()->setShowSidebar(true);

        delegate_->router().setPublishVistrel(QStringLiteral("glow-1"));
        ASSERT_TRUE(processEventsUntil([&] { return findVisibleItem(root, QStringLiteral("titleField")); }));
        settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-publish-form-%1.png").arg(look));
        delegate_->router().setPublishVistrel(QString());

        services().onboardingManager().force(OnboardingManager::Flow::firstRun);
        ASSERT_TRUE(
            processEventsUntil([&] { return findVisibleItem(root, QStringLiteral("onboardingFlow")); }));
        settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-onboarding-%1.png").arg(look));
        services().onboardingManager().force(std::nullopt);
        EXPECT_TRUE(
            processEventsUntil([&] { return findItem(root, QStringLiteral("onboardingFlow")) == nullptr; }));
    }
    Appearance::shared().forceDark(std::nullopt);
}

TEST_F(AppNavigationViewTest, AModalOverlayRaisesTheShieldWithoutTakingClicks)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* shield = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("interactionShield"));
    ASSERT_NE(shield, nullptr);
    EXPECT_FALSE(shield->isVisible());
    // While it shows, the pointer anywhere over the window is over no card.
    const auto overNoCard = [&](QPointF point) {
        return CardPromotionInteractionExclusionRegistry::shared().contains(point, &window());
    };
    const QPointF overTheDetail(600, 300);
    EXPECT_FALSE(overNoCard(overTheDetail));
    delegate_->router().setPublishVistrel(QStringLiteral("abc"));
    EXPECT_TRUE(shield->isVisible());
    EXPECT_FALSE(shield->isEnabled());
    EXPECT_TRUE(overNoCard(overTheDetail));
    delegate_->router().setPublishVistrel(QString());
    EXPECT_FALSE(shield->isVisible());
    EXPECT_FALSE(overNoCard(overTheDetail));
    delegate_->navigation()->setShowOnboarding(true);
    EXPECT_TRUE(shield->isVisible());
    EXPECT_TRUE(overNoCard(overTheDetail));
}

TEST_F(AppNavigationViewTest, ThePublishFormShowsTheRoutersVistrelOverTheWindowUntilItIsClosed)
{
    ManagedObjectContext& context = services().library().dataStore().context();
    const struct {
        const char* id;
        const char* title;
        const char* category;
        QColor thumbnail;
    } stored[] = {{"pub-1", "Dawn", "sci-fi", QColor(230, 120, 40)},
                  {"pub-2", "Dusk", "Sci-Fi", QColor(40, 90, 200)}};
    for (const auto& entry : stored) {
        const QString id = QString::fromUtf8(entry.id);
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(entry.thumbnail);
        ASSERT_TRUE(
            image.save(QFileInfo(services().library().thumbnailURL(id)).absolutePath() + '/' + id + ".jpg"));
        Vistrel* vistrel = context.insert<Vistrel>();
        vistrel->setIdentifier(QString::fromUtf8(entry.id));
        vistrel->setTitle(QString::fromUtf8(entry.title));
        vistrel->setCategoryIdentifier(QString::fromUtf8(entry.category));
        vistrel->setTags(QStringLiteral("sky,sea"));
    }
    context.save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    const QImage before = settledImage();
    EXPECT_EQ(findItem(root, QStringLiteral("card")), nullptr);

    delegate_->router().setPublishVistrel(QStringLiteral("pub-1"));
    QQuickItem* title = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (title = findItem(root, QStringLiteral("titleField"))); }));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Dawn"));
    EXPECT_EQ(findItem(root, QStringLiteral("tagsField"))->property("text").toString(),
              QStringLiteral("sky,sea"));
    EXPECT_NE(findVisibleText(root, QStringLiteral("Sci-Fi")), nullptr);
    QQuickItem* card = findItem(root, QStringLiteral("card"));
    QQuickItem* form = findItem(root, QStringLiteral("publishForm"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(processEventsUntil(
        [&] { return card->opacity() == 1 && card->scale() == 1 && std::abs(form->scale() - 1) < 1e-4; }));
    const QImage shown = settledImage();
    shown.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-publish-form.png"));
    // The card, 340 wide, in the middle of the window; the window around it dimmed.
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    EXPECT_NEAR(cardRect.width(), 340, 0.1);
    EXPECT_NEAR(cardRect.center().x(), window().width() / 2.0, 2);
    // Never taller than the window: the header's close button stays in it.
    EXPECT_GT(cardRect.top(), 0);
    EXPECT_LT(cardRect.bottom(), window().height());
    for (const QPoint& outside : {QPoint(60, 300), QPoint(window().width() - 60, 300)}) {
        EXPECT_LT(shown.pixelColor(outside).lightness(), before.pixelColor(outside).lightness() - 20)
            << outside.x();
    }

    // Another vistrel put up directly gets a form of its own, without a category for a case twin.
    delegate_->router().setPublishVistrel(QStringLiteral("pub-2"));
    ASSERT_TRUE(processEventsUntil([&] {
        title = findItem(root, QStringLiteral("titleField"));
        return title && title->property("text").toString() == QStringLiteral("Dusk");
    }));
    EXPECT_EQ(delegate_->publishSheet()->viewModel()->categoryIndex(), -1);

    // Clicked once the new card has come to rest, where the button is drawn.
    card = findItem(root, QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(processEventsUntil(
        [&] { return card->opacity() == 1 && card->scale() == 1 && std::abs(form->scale() - 1) < 1e-4; }));
    QQuickItem* close = findItem(root, QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    click(window(), *close);
    EXPECT_EQ(delegate_->router().publishVistrel(), QString());
    EXPECT_EQ(delegate_->publishSheet()->viewModel(), nullptr);
    // The closed form fades out with its model, taking no clicks, and only then goes.
    ASSERT_TRUE(processEventsUntil([&] { return form->opacity() < 0.9; }));
    EXPECT_GT(form->opacity(), 0);
    EXPECT_FALSE(form->isEnabled());
    card = findItem(root, QStringLiteral("card"));
    ASSERT_NE(card, nullptr) << "the form went before its fade";
    QQuickItem* view = card;
    while (view && !view->property("viewModel").isValid()) {
        view = view->parentItem();
    }
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->property("viewModel").value<QObject*>(), nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return findItem(root, QStringLiteral("card")) == nullptr; }));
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

// A second launch hands its route over to the running application, whose D-Bus Open ends in openUrls.
TEST_F(AppNavigationViewTest, AHandedOverRouteChangesThePageAndLeavesTheWindowAsItIs)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* stack = findItem(window().contentItem(), QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    const auto shownPage = [&] { return shownRoute(*stack); };
    struct Case {
        const char* name;
        QList<Qt::WindowStates> states; // set in turn before the link
        const char* route;
        QWindow::Visibility visibility;
    };
    const Case cases[] = {
        {"maximised", {Qt::WindowMaximized}, "library", QWindow::Maximized},
        {"maximised, a pushed page", {Qt::WindowMaximized}, "search:neon", QWindow::Maximized},
        {"windowed", {Qt::WindowNoState}, "settings", QWindow::Windowed},
        {"minimised when maximised",
         {Qt::WindowMaximized, Qt::WindowMinimized},
         "playlists",
         QWindow::Maximized},
        {"minimised when windowed", {Qt::WindowNoState, Qt::WindowMinimized}, "discover", QWindow::Windowed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const Qt::WindowStates states : test.states) {
            window().setWindowStates(states);
            QCoreApplication::processEvents();
        }
        const QRect frame = window().geometry();
        const DeepLink link = DeepLink::fromRoute(QString::fromUtf8(test.route));
        delegate().openUrls({QStringLiteral("vistrel://route/") + QString::fromUtf8(test.route)});
        EXPECT_TRUE(processEventsUntil([&] { return shownPage() == link.route->id(); }, 5000))
            << shownPage().toStdString();
        EXPECT_EQ(window().visibility(), test.visibility);
        EXPECT_EQ(window().geometry(), frame);
        EXPECT_TRUE(window().isVisible());
    }
}

TEST_F(AppNavigationViewTest, LinksPastTheStacksBoundKeepThePageStackAtItAndBackShowsThePageBefore)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* stack = findItem(window().contentItem(), QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    const auto shownPage = [&] { return shownRoute(*stack); };
    const int links = int(Router::maximumStackDepth) + 3;
    for (int i = 0; i < links; ++i) {
        delegate().openUrls({QStringLiteral("vistrel://route/search:term%1").arg(i)});
    }
    delegate().openUrls({QStringLiteral("vistrel://route/search:term%1").arg(links - 1)});
    EXPECT_EQ(stack->property("depth").toInt(), Router::maximumStackDepth + 1);
    EXPECT_EQ(shownPage(), QStringLiteral("search:term%1").arg(links - 1));
    // The pages below the top are made when a step back shows them.
    ASSERT_TRUE(delegate().router().pop());
    EXPECT_EQ(shownPage(), QStringLiteral("search:term%1").arg(links - 2));
    EXPECT_EQ(stack->property("depth").toInt(), Router::maximumStackDepth);
    delegate().router().setBrowserRoute({});
    EXPECT_EQ(shownPage(), QStringLiteral("discover"));
    EXPECT_EQ(stack->property("depth").toInt(), 1);
}

TEST_F(ShellServicesTest, WithoutAnAccountTheLaunchExplainsOnceAndOpensNothing)
{
    container_->setAnswers({CloudAccountStatus::noAccount});
    delegate().applicationWillFinishLaunching();
    delegate().applicationDidFinishLaunching();
    QSignalSpy finished(&delegate(), &AppDelegate::iCloudCheckFinished);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(shownAlerts_.size(), 1);
    EXPECT_EQ(
        shownAlerts_[0].informativeText,
        QStringLiteral("The Vistrel cloud account is required to browse and download Vistrels from the "
                       "community platform.\n\nNo Vistrel cloud account is signed in on your computer."));
    EXPECT_TRUE(opened_.isEmpty());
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
        return findVisibleText(window.contentItem(), QStringLiteral("Cloud Account Not Available")) &&
               findVisibleText(window.contentItem(), QStringLiteral("OK"));
    }));
    EXPECT_EQ(findVisibleText(window.contentItem(), QStringLiteral("Open System Preferences")), nullptr);
    QTest::qWait(400);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-icloud-alert.png"));
    click(window, *findVisibleText(window.contentItem(), QStringLiteral("OK")));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));

    delegate().menuManager().trigger(QStringLiteral("toggleExtraDebugLogging"));
    ASSERT_TRUE(processEventsUntil([&] {
        return findVisibleText(window.contentItem(), QStringLiteral("Extra Debug Logging Enabled")) &&
               findVisibleText(window.contentItem(), QStringLiteral("OK"));
    }));
    EXPECT_TRUE(diagnosticsSwitch_);
    QTest::qWait(400);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-debug-logging-alert.png"));
    click(window, *findVisibleText(window.contentItem(), QStringLiteral("OK")));
    ASSERT_TRUE(processEventsUntil([&] { return !AlertPresenter::shared()->isShowing(); }));

    QQuickItem* file = findVisibleText(window.contentItem(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    click(window, *file);
    ASSERT_TRUE(processEventsUntil(
        [&] { return findVisibleText(window.contentItem(), QStringLiteral("Create New Vistrel")); }));
    QTest::qWait(300);
    window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-file-menu.png"));
    click(window, *findVisibleText(window.contentItem(), QStringLiteral("Create New Vistrel")));
    EXPECT_TRUE(
        processEventsUntil([&] { return delegate().router().currentBaseRoute() == BrowserRoute::editor(); }));
}

TEST_F(AppNavigationViewTest, TheEditorTakesTheFirstDroppedMovieRefusesOtherDropsAndReplacesALoadedOne)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("editor")));
    QQuickItem* dropCard = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (dropCard = findItem(window().contentItem(), "dropCard")) != nullptr; }));
    const QPoint onCard = dropCard->mapToScene({dropCard->width() / 2, dropCard->height() / 2}).toPoint();
    VistrelEditor& editor = services().vistrelEditor();
    const QString first = Fixtures::path(QStringLiteral("h264.mp4"));
    const QString second = Fixtures::path(QStringLiteral("h264-audio.mp4"));
    const QString picture = path(QStringLiteral("still.png"));
    QImage still(64, 36, QImage::Format_RGB32);
    still.fill(Qt::red);
    ASSERT_TRUE(still.save(picture));
    const QString text = writeFile(QStringLiteral("notes.txt"), "not a movie\n");

    const QList<QList<QUrl>> refused{{QUrl::fromLocalFile(picture)},
                                     {QUrl::fromLocalFile(text)},
                                     {QUrl(QStringLiteral("https://example.com/movie.mp4"))}};
    for (const QList<QUrl>& urls : refused) {
        SCOPED_TRACE(urls.first().toString().toStdString());
        EXPECT_FALSE(dropOnWindow(window(), onCard, urls));
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor.hasVideo());
        EXPECT_EQ(editor.sourceAsset(), std::nullopt);
    }

    EXPECT_TRUE(dropOnWindow(window(), onCard, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    ASSERT_TRUE(processEventsUntil([&] { return editor.hasVideo(); }, 60000));
    ASSERT_TRUE(editor.sourceAsset());
    EXPECT_EQ(editor.sourceAsset()->path, first);
    // The title band names the loaded file beside the page's title.
    const auto subtitle = [&] {
        const QQuickItem* label =
            findVisibleItem(window().contentItem(), QStringLiteral("navigationSubtitle"));
        return label ? label->property("text").toString() : QString();
    };
    EXPECT_TRUE(processEventsUntil([&] { return subtitle() == QStringLiteral("h264.mp4"); }))
        << subtitle().toStdString();

    // The loaded pane takes a drop anywhere on it.
    QQuickItem* player = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        return (player = findItem(window().contentItem(), QStringLiteral("playerInset"))) != nullptr;
    }));
    const QPoint onPane = player->mapToScene({player->width() / 2, player->height() / 2}).toPoint();
    EXPECT_FALSE(dropOnWindow(window(), onPane, {QUrl::fromLocalFile(picture)}));
    EXPECT_TRUE(dropOnWindow(window(), onPane, {QUrl::fromLocalFile(second)}));
    ASSERT_TRUE(processEventsUntil(
        [&] { return editor.hasVideo() && editor.sourceAsset() && editor.sourceAsset()->path == second; },
        60000));
    EXPECT_TRUE(processEventsUntil([&] { return subtitle() == QStringLiteral("h264-audio.mp4"); }))
        << subtitle().toStdString();
    // The replaced movie plays.
    EXPECT_TRUE(processEventsUntil([&] { return editor.editorPlayer()->currentTime() > 0.5; }, 60000));
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-editor-dropped.png"));

    // The titlebar's Trim opens the trimming interface at its first press.
    ASSERT_TRUE(processEventsUntil([&] { return editor.canBeginTrimming(); }, 60000));
    QQuickItem* trim = findVisibleItem(window().contentItem(), QStringLiteral("trim"));
    ASSERT_NE(trim, nullptr);
    click(window(), *trim);
    EXPECT_TRUE(processEventsUntil([&] { return editor.editorPlayer()->trimming()->isActive(); }, 60000));
}

TEST_F(ShellServicesTest, EveryMenuOpensWithItsItemsAndShortcutsUnclipped)
{
    QQuickItem* bar = launchedMenuBar(delegate());
    ASSERT_NE(bar, nullptr);
    QQuickWindow& window = *bar->window();
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    for (const QVariant& entry : delegate().menuManager().menus()) {
        const QVariantMap menu = entry.toMap();
        const QString title = menu.value(QStringLiteral("title")).toString();
        SCOPED_TRACE(title.toStdString());
        QQuickItem* heading = findVisibleText(bar, title);
        ASSERT_NE(heading, nullptr);
        // As a hand does: the pointer rests on the title, and the menu before was closed by Escape.
        QTest::mouseMove(&window,
                         heading->mapToScene(QPointF(heading->width() / 2, heading->height() / 2)).toPoint());
        click(window, *heading);
        for (const QVariant& raw : menu.value(QStringLiteral("items")).toList()) {
            const QVariantMap item = raw.toMap();
            if (item.value(QStringLiteral("separator")).toBool()) {
                continue;
            }
            const QString text = item.value(QStringLiteral("text")).toString();
            QQuickItem* row = nullptr;
            EXPECT_TRUE(processEventsUntil([&] {
                row = findVisibleText(window.contentItem(), text);
                return row != nullptr && row->height() > 0;
            })) << text.toStdString();
            auto* content = row ? row->property("contentItem").value<QQuickItem*>() : nullptr;
            QQuickItem* label = content ? findVisibleText(content, text) : nullptr;
            ASSERT_NE(label, nullptr) << text.toStdString();
            const QString shortcut = item.value(QStringLiteral("shortcut")).toString();
            if (!shortcut.isEmpty()) {
                EXPECT_NE(findVisibleText(content, shortcut), nullptr) << shortcut.toStdString();
            }
            // The whole title is readable: beside a check box, never under it.
            const auto* indicator = row->property("indicator").value<QQuickItem*>();
            if (row->property("checkable").toBool() && indicator != nullptr) {
                EXPECT_GE(boundsInScene(label).left(), boundsInScene(indicator).right())
                    << text.toStdString();
            }
            EXPECT_LE(boundsInScene(label).right(), boundsInScene(row).right()) << text.toStdString();
        }
        QTest::qWait(200);
        window.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-menu-") + title.toLower() +
                                 QStringLiteral(".png"));
        QTest::keyClick(&window, Qt::Key_Escape);
        const QString first =
            menu.value(QStringLiteral("items")).toList().value(0).toMap().value("text").toString();
        EXPECT_TRUE(
            processEventsUntil([&] { return findVisibleText(window.contentItem(), first) == nullptr; }));
    }
}

TEST_F(ShellServicesTest, AMenuOpenedAfterTheAppearanceChangedTakesTheNewAppearance)
{
    QQuickItem* bar = launchedMenuBar(delegate());
    ASSERT_NE(bar, nullptr);
    QQuickWindow& window = *bar->window();
    const QString first = QStringLiteral("Visit Website");
    // The appearance changes after the menus were made, as the desktop's answer comes after the window.
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance::shared().forceDark(dark);
        QQuickItem* heading = findVisibleText(bar, QStringLiteral("Help"));
        ASSERT_NE(heading, nullptr);
        click(window, *heading);
        // The title of the menu's first item and the menu under it: light on dark, or dark on light.
        int lightness = -1;
        int backdrop = -1;
        const auto titleMatches = [&] {
            QQuickItem* row = findVisibleText(window.contentItem(), first);
            auto* content = row ? row->property("contentItem").value<QQuickItem*>() : nullptr;
            QQuickItem* label = content ? findVisibleText(content, first) : nullptr;
            lightness = label ? label->property("color").value<QColor>().lightness() : -1;
            auto* menu = row ? row->property("menu").value<QObject*>() : nullptr;
            auto* background = menu ? menu->property("background").value<QQuickItem*>() : nullptr;
            backdrop = background ? background->property("color").value<QColor>().lightness() : -1;
            return lightness >= 0 && (lightness > 128) == dark && backdrop >= 0 && (backdrop < 128) == dark;
        };
        EXPECT_TRUE(processEventsUntil(titleMatches)) << lightness << " on " << backdrop;
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(
            processEventsUntil([&] { return findVisibleText(window.contentItem(), first) == nullptr; }));
    }
    Appearance::shared().forceDark(std::nullopt);
}

TEST_F(ShellServicesTest, TheEditMenuActsOnTheFocusedField)
{
    delegate().applicationWillFinishLaunching();
    delegate().applicationDidFinishLaunching();
    QQuickWindow& window = *delegate().windowController()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    delegate().open(DeepLink::fromRoute(QStringLiteral("search:neon")));
    QQuickItem* input = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        input = findVisibleItem(window.contentItem(), QStringLiteral("searchInput"));
        return input != nullptr && input->property("text").toString() == QStringLiteral("neon");
    }));
    input->forceActiveFocus();
    QMetaObject::invokeMethod(input, "deselect");
    QQuickItem* bar = findItem(window.contentItem(), QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    click(window, *findVisibleText(bar, QStringLiteral("Edit")));
    QQuickItem* selectAll = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        return (selectAll = findVisibleText(window.contentItem(), QStringLiteral("Select All"))) != nullptr;
    }));
    click(window, *selectAll);
    EXPECT_TRUE(processEventsUntil([&] { return input->property("selectedText").toString() == "neon"; }))
        << input->property("selectedText").toString().toStdString();
}

TEST_F(AppNavigationViewTest, TheSidebarColumnKeepsItsWidthWhenItsHandleIsDragged)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    QQuickItem* column = findItem(root, QStringLiteral("sidebarColumn"));
    QQuickItem* content = findItem(root, QStringLiteral("content"));
    QQuickItem* spacer = root->findChild<QQuickItem*>(QStringLiteral("playerBarLeadingSpacer"));
    ASSERT_NE(column, nullptr);
    ASSERT_NE(content, nullptr);
    ASSERT_NE(spacer, nullptr);
    ASSERT_EQ(column->width(), 180);
    const double columnEnd = column->mapToScene(QPointF(column->width(), 0)).x();
    const double contentStart = content->mapToScene(QPointF(0, 0)).x();
    ASSERT_GT(contentStart, columnEnd) << "the split view's handle lies between them";
    // Dragged wider, then narrower, by real mouse events on the handle.
    for (const int distance : {120, -100}) {
        SCOPED_TRACE(distance);
        const QPoint handle(int((columnEnd + contentStart) / 2), window().height() / 2);
        QTest::mousePress(&window(), Qt::LeftButton, {}, handle);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(&window(), handle + QPoint(distance * step / 10, 0));
        }
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, handle + QPoint(distance, 0));
        window().grabWindow();
        EXPECT_EQ(column->width(), 180);
        EXPECT_EQ(content->mapToScene(QPointF(0, 0)).x(), contentStart);
        EXPECT_EQ(spacer->width(), 188);
    }
}

namespace {

class SteppedNavigationViewTest : public SteppedClock, public AppNavigationViewTest {};

} // namespace

TEST_F(SteppedNavigationViewTest, TheSidebarAndThePlayerBarEaseOnTheToolkitsCurveOverTheStandardDuration)
{
    clock.step(1000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    QQuickItem* column = findItem(root, QStringLiteral("sidebarColumn"));
    QQuickItem* spacer = root->findChild<QQuickItem*>(QStringLiteral("playerBarLeadingSpacer"));
    QQuickItem* row = root->findChild<QQuickItem*>(QStringLiteral("playerBarRow"));
    ASSERT_NE(column, nullptr);
    ASSERT_NE(spacer, nullptr);
    ASSERT_NE(row, nullptr);
    const auto rowBottom = [&] { return window().height() - row->mapToScene(QPointF(0, row->height())).y(); };
    const struct {
        std::function<void()> change;
        std::function<double()> measured;
        double from;
        double to;
        const char* what;
    } moments[] = {
        {[&] { delegate_->navigation()->setShowSidebar(false); }, [&] { return column->width(); }, 180, 0,
         "the sidebar column closing"},
        {[&] { delegate_->navigation()->setShowSidebar(true); }, [&] { return spacer->width(); }, 0, 188,
         "the bar's spacer opening"},
        {[&] { delegate_->open(DeepLink::fromRoute(QStringLiteral("editor"))); }, rowBottom, 10, -74,
         "the bar leaving on the editor"},
        {[&] { delegate_->open(DeepLink::fromRoute(QStringLiteral("discover"))); },
         [&] { return row->opacity(); }, 0, 1, "the bar coming back"},
    };
    const QEasingCurve& curve = TimingCurves::easeInEaseOut();
    constexpr int frame = 20;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        moment.change();
        QList<double> samples;
        for (int elapsed = 2 * frame; elapsed < 200; elapsed += 2 * frame) {
            clock.step(2 * frame, frame);
            // Lays the window out at this moment of the clock.
            window().grabWindow();
            samples.append(moment.measured());
        }
        // The clock places an animation's start within a frame of the change, or two on a busy machine
        // where the window's frames come late; for one such start every sample lies on the curve.
        const auto onTheCurve = [&](double lag) {
            for (int index = 0; index < samples.size(); ++index) {
                const double eased = curve.valueForProgress((2 * frame * (index + 1) - lag) / 200);
                const double expected = moment.from + (moment.to - moment.from) * eased;
                if (std::abs(samples[index] - expected) > std::abs(moment.to - moment.from) * 0.004) {
                    return false;
                }
            }
            return true;
        };
        bool fits = false;
        for (double lag = -2 * frame; lag <= 2 * frame && !fits; lag += 0.25) {
            fits = onTheCurve(lag);
        }
        EXPECT_TRUE(fits) << ::testing::PrintToString(samples);
        clock.step(4 * frame, frame);
        window().grabWindow();
    }
    EXPECT_TRUE(column->isVisible());
    EXPECT_EQ(column->width(), 180);
    EXPECT_EQ(spacer->width(), 188);
    EXPECT_EQ(rowBottom(), 10);
    EXPECT_EQ(row->opacity(), 1);
}

TEST_F(AppNavigationViewTest, ThePlayerBarFloatsTenAboveTheBottomAndSinksOutOfSightOnTheEditor)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* row = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("playerBarRow"));
    ASSERT_NE(row, nullptr);
    const struct {
        const char* route;
        double bottomInset;
        double opacity;
    } cases[] = {{"editor", -74, 0}, {"library", 10, 1}, {"editor", -74, 0}, {"discover", 10, 1}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.route);
        delegate_->open(DeepLink::fromRoute(QString::fromUtf8(entry.route)));
        EXPECT_DOUBLE_EQ(delegate_->navigation()->playerBarBottomInset(), entry.bottomInset);
        EXPECT_DOUBLE_EQ(delegate_->navigation()->playerBarOpacity(), entry.opacity);
        const auto inset = [&] {
            window().grabWindow();
            return window().height() - row->mapToScene(QPointF(0, row->height())).y();
        };
        const auto settled = [&] { return inset() == entry.bottomInset && row->opacity() == entry.opacity; };
        EXPECT_TRUE(processEventsUntil(settled)) << inset() << " " << row->opacity();
    }
}

// Scrolled to its end, the Settings page's last group stands clear of the player bar floating over it.
TEST_F(AppNavigationViewTest, TheSettingsPagesEndScrollsClearOfThePlayerBar)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* row = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("playerBarRow"));
    ASSERT_NE(row, nullptr);
    delegate_->open(DeepLink::fromRoute(QStringLiteral("settings")));
    QQuickItem* privacy = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        privacy = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("privacyGroup"));
        return privacy && privacy->isVisible() && privacy->height() > 0;
    }));
    QQuickItem* flickable = privacy->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable")) {
        flickable = flickable->parentItem();
    }
    ASSERT_NE(flickable, nullptr);
    const auto gap = [&] {
        const double end = flickable->property("contentHeight").toDouble() - flickable->height() +
                           flickable->property("originY").toDouble();
        flickable->setProperty("contentY", std::max(0.0, end));
        window().grabWindow();
        const double groupBottom = privacy->mapToScene(QPointF(0, privacy->height())).y();
        return row->mapToScene(QPointF(0, 0)).y() - groupBottom;
    };
    EXPECT_TRUE(processEventsUntil([&] { return gap() >= 10; })) << gap();
}

TEST_F(AppNavigationViewTest, ThePlayerBarKeepsClearOfTheLibrarysInspectorOnlyWhileTheLibraryShows)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* row = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("playerBarRow"));
    QQuickItem* bar = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("playerBar"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(bar, nullptr);
    // The room the bar leaves on its trailing side, where the inspector's column stands.
    const auto trailingRoom = [&] { return row->width() - (bar->x() + bar->width()); };
    const struct {
        const char* route;
        double inspectorWidth;
    } cases[] = {{"library", 270}, {"settings", 0}, {"library", 270}, {"discover", 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.route);
        delegate_->open(DeepLink::fromRoute(QString::fromUtf8(entry.route)));
        const auto settled = [&] {
            // The page left behind goes as the application's own loop lets it go, which a test's
            // processing of events does not do.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return delegate_->router().inspectorWidth() == entry.inspectorWidth &&
                   std::abs(trailingRoom() - entry.inspectorWidth) < 0.5;
        };
        EXPECT_TRUE(processEventsUntil(settled))
            << delegate_->router().inspectorWidth() << " " << trailingRoom();
    }
}

TEST_F(AppNavigationViewTest, TheOnboardingOverlaysDismissalEndsTheOnboardingAndTheOverlayFadesOut)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    QQuickItem* overlay = root->findChild<QQuickItem*>(QStringLiteral("onboardingOverlay"));
    ASSERT_NE(overlay, nullptr);
    OnboardingManager& onboarding = services().onboardingManager();
    onboarding.force(OnboardingManager::Flow::firstRun);
    ASSERT_TRUE(delegate_->navigation()->showOnboarding());
    QObject* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        card = overlay->findChild<QObject*>(QStringLiteral("overlayModel"));
        return card != nullptr && findVisibleItem(root, QStringLiteral("onboardingFlow")) != nullptr &&
               overlay->opacity() == 1;
    }));
    EXPECT_FALSE(card->property("showCloseButton").toBool());
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-onboarding.png"));

    // What the close button would ask for, were there one.
    ASSERT_TRUE(QMetaObject::invokeMethod(card, "close"));
    EXPECT_FALSE(onboarding.showOnboarding());
    EXPECT_FALSE(delegate_->navigation()->showOnboarding());
    ASSERT_TRUE(processEventsUntil([&] { return overlay->opacity() < 0.9; }));
    EXPECT_GT(overlay->opacity(), 0);
    EXPECT_FALSE(overlay->isEnabled());
    EXPECT_NE(findVisibleItem(root, QStringLiteral("onboardingFlow")), nullptr) << "gone before its fade";
    EXPECT_TRUE(
        processEventsUntil([&] { return findItem(root, QStringLiteral("onboardingFlow")) == nullptr; }));
}

TEST_F(AppNavigationViewTest, ARemoteNoticeRaisesTheShieldUntilItIsDismissed)
{
    BackendStandIn backend;
    ASSERT_NO_FATAL_FAILURE(serveNotice(backend, QJsonObject{{"id", "shield-notice"},
                                                             {"title", "Maintenance"},
                                                             {"message", "The catalog rests tonight."},
                                                             {"persistent", false},
                                                             {"priority", 0}}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* shield = window().contentItem()->findChild<QQuickItem*>(QStringLiteral("interactionShield"));
    ASSERT_NE(shield, nullptr);
    const QPointF overTheDetail(600, 300);
    const auto overNoCard = [&] {
        return CardPromotionInteractionExclusionRegistry::shared().contains(overTheDetail, &window());
    };
    EXPECT_FALSE(shield->isVisible());
    EXPECT_FALSE(overNoCard());

    NoticeManager& notices = NoticeManager::shared();
    awaitTask(notices.fetchAndShowNotice(Api::local, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    ASSERT_TRUE(notices.showNotice());
    EXPECT_TRUE(delegate_->navigation()->modalOverlayPresent());
    EXPECT_TRUE(shield->isVisible());
    EXPECT_TRUE(overNoCard());
    notices.dismissCurrentNotice();
    EXPECT_FALSE(shield->isVisible());
    EXPECT_FALSE(overNoCard());
}

TEST_F(AppNavigationViewTest, ANoticeWaitsUntilTheOnboardingHasEndedAndShowsNothingUnderIt)
{
    BackendStandIn backend;
    ASSERT_NO_FATAL_FAILURE(serveNotice(backend, QJsonObject{{"id", "tour-notice"},
                                                             {"title", "Welcome"},
                                                             {"message", "Have a look around."},
                                                             {"persistent", false},
                                                             {"priority", 0}}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    OnboardingManager& onboarding = services().onboardingManager();
    onboarding.force(OnboardingManager::Flow::firstRun);
    NoticeManager& notices = NoticeManager::shared();
    awaitTask(notices.fetchAndShowNotice(Api::local, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    ASSERT_TRUE(notices.currentNotice());
    EXPECT_FALSE(notices.showNotice());
    ASSERT_TRUE(processEventsUntil(
        [&] { return findVisibleItem(root, QStringLiteral("onboardingFlow")) != nullptr; }));
    QTest::qWait(600);
    EXPECT_EQ(findVisibleText(root, QStringLiteral("Have a look around.")), nullptr) << "under the tour";

    onboarding.completeOnboarding();
    EXPECT_TRUE(notices.showNotice());
    EXPECT_TRUE(processEventsUntil(
        [&] { return findVisibleText(root, QStringLiteral("Have a look around.")) != nullptr; }));
}

TEST_F(AppNavigationViewTest, ALinkNoBrowserTakesIsExplainedInTheWindowWithItsLinkToCopy)
{
    presentsAlerts_ = true;
    browserOpens_ = false;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    const auto answer = [&](const QString& button) {
        QQuickItem* shown = nullptr;
        EXPECT_TRUE(processEventsUntil([&] {
            shown = findVisibleText(root, QStringLiteral("Couldn't Open the Link"))
                        ? findVisibleText(root, button)
                        : nullptr;
            return shown != nullptr;
        }));
        if (shown) {
            click(window(), *shown);
            EXPECT_TRUE(processEventsUntil([] { return !AlertPresenter::shared()->isShowing(); }));
        }
    };

    // Help > Visit Website, with the address to copy.
    delegate().menuManager().trigger(QStringLiteral("visitWebsite"));
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleText(root, QStringLiteral("Copy Link")) != nullptr; }));
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-link-no-browser.png"));
    answer(QStringLiteral("Copy Link"));
    EXPECT_EQ(copied_, QStringList{HelpMenuActions::websiteUrl().toString()});

    // The board's community button and a notice's button go the same way.
    FeedbackBoardModel().openCommunityPage();
    answer(QStringLiteral("OK"));
    BackendStandIn backend;
    ASSERT_NO_FATAL_FAILURE(serveNotice(backend, QJsonObject{{"id", "guide"},
                                                             {"title", "Guide"},
                                                             {"message", "Read it."},
                                                             {"buttonTitle", "Read the Guide"},
                                                             {"buttonUrl", "https://example.org/guide"},
                                                             {"persistent", false},
                                                             {"priority", 0}}));
    NoticeManager& notices = NoticeManager::shared();
    awaitTask(notices.fetchAndShowNotice(Api::local, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    notices.handleAction();
    answer(QStringLiteral("Copy Link"));
    EXPECT_EQ(opened_, QList<QUrl>({HelpMenuActions::websiteUrl(), FeedbackBoardModel::communityUrl(),
                                    QUrl(QStringLiteral("https://example.org/guide"))}));
    EXPECT_EQ(copied_, QStringList({HelpMenuActions::websiteUrl().toString(), "https://example.org/guide"}));
    EXPECT_EQ(shownAlerts_.size(), 3);
}

TEST_F(AppNavigationViewTest,
       ARealClickOnTheNoticesButtonOverADiscoverCardDismissesTheNoticeAndNeverReachesTheCard)
{
    BackendStandIn backend;
    ASSERT_NO_FATAL_FAILURE(serveNotice(backend, QJsonObject{{"id", "card-notice"},
                                                             {"title", "New Shelves"},
                                                             {"message", "Fresh vistrels every week."},
                                                             {"buttonTitle", "Show Me"},
                                                             {"persistent", false},
                                                             {"priority", 0}}));
    CloudFixtureBuilder(container_->embedded())
        .seedDiscover({CloudFixtureBuilder::generateMedia(path(QStringLiteral("media")),
                                                          Fixtures::path(QStringLiteral("h264.mp4")))});
    awaitStartUp();
    awaitTask(services().catalogManager().synchronizeCatalog(true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* root = window().contentItem();
    delegate_->open(DeepLink::fromRoute(QStringLiteral("discover")));
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleItems(root, QStringLiteral("shelfRow")).size() >= 2; }));

    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    settledImage().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/app-discover.png"));

    NoticeManager& notices = NoticeManager::shared();
    awaitTask(notices.fetchAndShowNotice(Api::local, QStringLiteral("vistrel"), QStringLiteral("1.0")));
    ASSERT_TRUE(notices.showNotice());
    QQuickItem* notNow = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        notNow = findVisibleItem(root, QStringLiteral("noticeNotNow"));
        QQuickItem* loader = findVisibleItem(root, QStringLiteral("noticeCardLoader"));
        QQuickItem* card = loader ? findItem(loader, QStringLiteral("card")) : nullptr;
        return notNow && card && loader->opacity() == 1 && card->opacity() == 1 && card->scale() == 1;
    }));
    const QPointF onButton = sceneRect(notNow).center();

    // The page scrolled so that a shelf's card lies under the button, at rest.
    QQuickItem* scroller = findVisibleItems(root, QStringLiteral("shelfRow"))[1]->parentItem();
    while (scroller && !(scroller->inherits("QQuickFlickable") &&
                         scroller->property("contentHeight").toDouble() > scroller->height())) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr);
    const auto cardUnderButton = [&]() -> QQuickItem* {
        for (QQuickItem* card : findVisibleItems(root, QStringLiteral("shelfCard"))) {
            if (sceneRect(card).adjusted(8, 8, -8, -8).contains(onButton) &&
                card->property("settled").toBool()) {
                return card;
            }
        }
        return nullptr;
    };
    QPointer<QQuickItem> card;
    for (QQuickItem* row : findVisibleItems(root, QStringLiteral("shelfRow"))) {
        scroller->setProperty("contentY", scroller->property("contentY").toDouble() +
                                              sceneRect(row).center().y() - onButton.y());
        if (processEventsUntil([&] { return (card = cardUnderButton()) != nullptr; }, 3000)) {
            break;
        }
    }
    ASSERT_TRUE(card) << "no card under the button at " << onButton.x() << "," << onButton.y();
    ASSERT_EQ(findVisibleItem(root, QStringLiteral("noticeNotNow")), notNow);
    ASSERT_EQ(sceneRect(notNow).center(), onButton);
    const QVariantList pathBefore = delegate_->router().pathDescription();
    const auto promoted = [&] {
        return findVisibleItem(root, QStringLiteral("shelfPromotedCard")) != nullptr;
    };

    // The pointer over the notice's button, moving across the card beneath: nothing lifts.
    const QPoint global = window().mapToGlobal(onButton.toPoint());
    FakePointer pointer;
    for (int dx : {-6, -2, 2, 6, 0}) {
        pointer.moveTo(global.x() + dx, global.y());
        EXPECT_FALSE(processEventsUntil(promoted, 300)) << "lifted at " << dx;
    }
    ASSERT_TRUE(card) << "the card stays";
    EXPECT_EQ(card->opacity(), 1);

    // The click is the button's: the notice goes, and the card's detail does not open.
    pointer.click();
    EXPECT_TRUE(processEventsUntil([&] { return !notices.showNotice(); }));
    EXPECT_EQ(delegate_->router().pathDescription(), pathBefore);
    QTest::qWait(300);
    EXPECT_EQ(delegate_->router().pathDescription(), pathBefore) << "the card took the click";

    // With the notice gone, the same point is over the card, which lifts: on a busy machine the notice's
    // fade and the card's springs can take a while.
    EXPECT_TRUE(processEventsUntil(
        [&] {
            pointer.moveTo(global.x() + 3, global.y());
            pointer.moveTo(global.x(), global.y());
            return promoted();
        },
        60000))
        << "the notice "
        << (findVisibleItem(root, QStringLiteral("noticeNotNow")) ? "still shows" : "is gone")
        << ", the card " << (card ? "stays" : "is gone");
}
