/*
 * Checks in a real window that clicking a playlist card opens that playlist's detail route and
 * records exactly one page view. The fixture seeds the shared settings, starts the application
 * delegate over them and goes to the playlists page by deep link. The test then drives the window
 * with mouse events and reads the outcome from the router, the visible items and the recorded
 * analytics calls.
 */
#include "BrowserRoute.h"
#include "DeepLink.h"
#include "PlaylistManager.h"
#include "PlaylistsStore.h"
#include "Router.h"
#include "QuickItemSearch.h"
#include "ShellServicesTest.h"
#include "VistrelWindowController.h"

#include <QQuickItem>
#include <QTest>

#include "ShellQmlPlugins.h"

namespace {

// The Playlists page in the application's window, over a playlist manager on the test's suite.
class PlaylistsWindowTest : public ShellServicesTest {
protected:
    ~PlaylistsWindowTest() override
    {
        // The services hold the manager: they go first.
        delegate_.reset();
        services_.reset();
    }

    // Call through ASSERT_NO_FATAL_FAILURE: a failed assertion in here returns from this method
    // only. The playlists are stored before the manager is built over the same suite.
    void open(const QList<Playlist>& playlists)
    {
        suite_.set(SharedSettings::playlists(), PlaylistsStore{playlists});
        manager_ = std::make_unique<PlaylistManager>(suite_, players_, path(QStringLiteral("artwork")));
        AppServices::Dependencies made = dependencies();
        made.playlistManager = manager_.get();
        services_ = std::make_unique<AppServices>(std::move(made));
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        ASSERT_NO_FATAL_FAILURE(awaitStartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        delegate_->open(DeepLink::fromRoute(QStringLiteral("playlists")));
    }
    QQuickWindow& window() { return *delegate_->windowController()->window(); }
    QQuickItem* item(const QString& name) { return findVisibleItem(window().contentItem(), name); }
    QStringList pageViews() const
    {
        QStringList pages;
        for (const RecordingAnalyticsClient::Call& call : events()) {
            if (call.eventType == QStringLiteral("page_viewed")) {
                // An event without properties or a page still adds an entry, an empty string, so
                // it counts as a view.
                pages.append(call.properties.value_or(QVariantMap()).value(QStringLiteral("page")).toString());
            }
        }
        return pages;
    }

    // Declared in the derived class, so it would be destroyed before the inherited members; hence
    // the explicit resets in the destructor.
    std::unique_ptr<PlaylistManager> manager_;
};

TEST_F(PlaylistsWindowTest, ATapOnACardOpensItsPlaylistWithOnePageView)
{
    PlaylistItem entry;
    entry.vistrelId = QStringLiteral("a");
    entry.title = QStringLiteral("Title a");
    entry.url = QUrl::fromLocalFile(path(QStringLiteral("a.mov")));
    const Playlist evening(QStringLiteral("Evening"), {entry});
    ASSERT_NO_FATAL_FAILURE(open({evening}));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (card = item(QStringLiteral("card:Evening"))) != nullptr; }));
    ASSERT_TRUE(processEventsUntil([&] { return card->isVisible() && card->opacity() == 1; }));
    QTest::qWait(300);
    const QStringList before = pageViews();

    // Away from the play control at the tile's centre.
    QQuickItem* tile = findItem(card, QStringLiteral("tile"));
    // The point is in the tile's own coordinates, while mouseClick needs the window's, hence the
    // mapping.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, tile->mapToScene(QPointF(16, 16)).toPoint());
    ASSERT_TRUE(processEventsUntil([&] {
        return services().router().browserRoute() == QList<BrowserRoute>{BrowserRoute::playlistDetail(evening.id)};
    }));
    ASSERT_TRUE(processEventsUntil([&] { return item(QStringLiteral("itemList")) != nullptr; }));
    // Leaves time for a surplus page view to arrive before the count.
    QTest::qWait(500);
    // Compares just the views added since the click: with two in `before`, mid(2) starts at the
    // third. A repeated view would make the list longer and fail.
    EXPECT_EQ(pageViews().mid(before.size()), QStringList{BrowserRoute::playlistDetail(evening.id).name()});
}

} // namespace
