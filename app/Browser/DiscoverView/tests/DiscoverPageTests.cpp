#include "Appearance.h"
#include "CardScrollActivity.h"
#include "CatalogManager.h"
#include "CloudFixtureBuilder.h"
#include "DeepLink.h"
#include "DiscoverHeroMediaStore.h"
#include "DiscoverHeroPreviewPlaybackController.h"
#include "EnvironmentOverride.h"
#include "PageScrollInput.h"
#include "QuickItemSearch.h"
#include "Router.h"
#include "ShellServicesTest.h"
#include "VideoRenderItem.h"
#include "VistrelWindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "ShellQmlPlugins.h"

namespace {

// How long the page's own work (a clip loading and drawing, a card settling) may take on a machine busy
// with other tests.
constexpr int pageWait = 60000;

QRectF sceneRect(const QQuickItem* item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

bool near(const QColor& color, const QColor& expected, int tolerance = 40)
{
    return std::abs(color.red() - expected.red()) <= tolerance &&
           std::abs(color.green() - expected.green()) <= tolerance &&
           std::abs(color.blue() - expected.blue()) <= tolerance;
}

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

// The view library's mode words, set before anything of the application starts and reads them.
struct PerformanceModes {
    explicit PerformanceModes(const QByteArray& words) : modes("VISTREL_DISCOVER_PERF_MODE", words) {}
    EnvironmentOverride modes;
};

// The seeded Discover catalog, synced into the application's store, on the Discover route of a
// 1600×1000 window.
class DiscoverPageTest : private PerformanceModes, public ShellServicesTest {
protected:
    explicit DiscoverPageTest(const QByteArray& modes = {}, bool seeded = true)
        : PerformanceModes(modes), seeded_(seeded)
    {
        if (seeded) {
            seed(CloudFixtureBuilder::demoMedia(QStringLiteral(VISTREL_DISCOVER_MEDIA)));
        }
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    }

    void seed(const QList<CloudFixtureBuilder::Media>& media)
    {
        CloudFixtureBuilder(container_->embedded()).seedDiscover(media);
    }

    VistrelWindow& window() { return *delegate_->windowController()->window(); }
    QQuickItem* root() { return window().contentItem(); }
    QQuickItem* item(const QString& name) { return findVisibleItem(root(), name); }

    void open()
    {
        awaitStartUp();
        if (seeded_) {
            awaitTask(services().catalogManager().synchronizeCatalog(true));
        }
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        window().resize(1600, 1000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        ASSERT_TRUE(processEventsUntil([&] { return window().size() == QSize(1600, 1000); }));
        delegate_->open(DeepLink::fromRoute(QStringLiteral("discover")));
        ASSERT_TRUE(processEventsUntil([&] { return item(QStringLiteral("discoverPage")) != nullptr; }));
        // The page is published once its hero's records have come from the worker.
        ASSERT_TRUE(processEventsUntil([&] {
            return !page()->property("viewModel").value<QObject*>()->property("isLoading").toBool();
        }));
    }

    QObject* page() { return item(QStringLiteral("discoverPage")); }
    DiscoverHeroMediaStore* store()
    {
        return page() ? qvariant_cast<DiscoverHeroMediaStore*>(page()->property("heroStore")) : nullptr;
    }
    DiscoverHeroPreviewPlaybackController* controller()
    {
        return store() ? store()->previewPlaybackController() : nullptr;
    }
    QVariantList sections()
    {
        return page()->property("viewModel").value<QObject*>()->property("sections").toList();
    }

    // The middle of the hero, where neither the title block nor the page dots draw.
    QPoint heroCentre()
    {
        const QRectF hero = sceneRect(item(QStringLiteral("discoverHero")));
        return QPointF(hero.center().x(), hero.top() + hero.height() * 0.4).toPoint();
    }
    QColor heroCentreColour() { return window().grabWindow().pixelColor(heroCentre()); }

    bool waitForHeroColour(const QColor& colour, int timeout = pageWait)
    {
        return processEventsUntil([&] { return near(heroCentreColour(), colour); }, timeout);
    }

    // The hero's clip is on screen: its item is in a page's media view and has drawn frames.
    bool clipIsShowing()
    {
        QQuickItem* view = controller() ? controller()->previewView() : nullptr;
        auto* video = qobject_cast<VideoRenderItem*>(view);
        return video && video->isVisible() && video->parentItem() &&
               video->parentItem()->objectName() == QLatin1String("heroClip") && video->framesDrawn() > 0;
    }

    // The window as it is now, with the scene rectangles of its key regions beside it.
    QImage screenshot(const QString& name, const QMap<QString, QQuickItem*>& regions)
    {
        const QImage image = window().grabWindow();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
        QJsonObject rects;
        for (auto it = regions.cbegin(); it != regions.cend(); ++it) {
            const QRectF r = sceneRect(it.value());
            rects.insert(
                it.key(),
                QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
        }
        QFile out(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.json").arg(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(rects).toJson());
        return image;
    }

    QList<QQuickItem*> shelfRows() { return findVisibleItems(root(), QStringLiteral("shelfRow")); }

    // Wheel notches as X delivers them (no phase, an angle and no pixel delta), or upward drags, over the
    // hero and over the first of at least `shelves` shelves each bring the last shelf into view.
    void wheelBringsTheLastShelfIntoView(int shelves,
                                         PageScrollInput::Kind kind = PageScrollInput::Kind::wheel)
    {
        const QString suffix = shelves > 2 ? QString() : QStringLiteral("-demo");
        open();
        ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= shelves; }));
        QQuickItem* scroller = shelfRows()[0]->parentItem();
        while (scroller && !scroller->inherits("QQuickFlickable")) {
            scroller = scroller->parentItem();
        }
        ASSERT_NE(scroller, nullptr);
        const auto lastShelfShows = [&] {
            return sceneRect(shelfRows().last()).top() < window().height() - 40;
        };
        ASSERT_FALSE(lastShelfShows()) << "the page opens on its hero";
        QObject* const hero = scroller->parentItem()->property("model").value<QObject*>();
        ASSERT_NE(hero, nullptr);

        const char* const input = kind == PageScrollInput::Kind::wheel ? "wheel" : "drag";
        const struct {
            const char* name;
            bool overHero;
        } cases[] = {
            {"over the hero", true},
            {"over a card of the first shelf", false},
        };
        for (const auto& c : cases) {
            scroller->setProperty("contentY", 0);
            ASSERT_TRUE(processEventsUntil([&] {
                return !lastShelfShows() && !hero->property("isHeroScrollEngaged").toBool();
            })) << c.name;
            const QPoint at = c.overHero ? heroCentre() : sceneRect(shelfRows().first()).center().toPoint();
            if (kind == PageScrollInput::Kind::drag && !c.overHero) {
                // The card under the pointer is lifted, as a user's pointer has it before pressing.
                ASSERT_TRUE(processEventsUntil([&] {
                    hover(at);
                    return item(QStringLiteral("shelfPromotedCard")) != nullptr;
                }));
            }
            PageScrollInput scrolling(window(), *scroller);
            EXPECT_TRUE(scrolling.scrollUntil(kind, at, lastShelfShows))
                << input << " " << c.name << ": the page stayed at "
                << scroller->property("contentY").toDouble();
            if (c.overHero && kind == PageScrollInput::Kind::wheel) {
                screenshot(QStringLiteral("discover-scrolled") + suffix, {{"lastShelf", shelfRows().last()}});
            }
        }
    }

    // The promoted card's preview clip, while it has one.
    VideoRenderItem* cardClip()
    {
        QQuickItem* preview = item(QStringLiteral("shelfCardPreview"));
        return preview ? qobject_cast<VideoRenderItem*>(findItem(preview, QStringLiteral("video"))) : nullptr;
    }

    // The window of its own that a playing movie of the page is drawn in while the page stands still
    // ("heroMovieWindow", "cardMovieWindow"), once the movie draws there; else none.
    QQuickWindow* movieWindow(const QString& name)
    {
        for (QQuickWindow* child : window().findChildren<QQuickWindow*>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName() == name && child->isVisible() && movieIn(child) &&
                movieIn(child)->framesDrawn() > 0) {
                return child;
            }
        }
        return nullptr;
    }
    // The movie window named `name` once it has stayed while its movie drew 30 frames: one is made again on
    // new grabs when the page changed under it as it opened, which a busy machine draws late.
    QQuickWindow* settledMovieWindow(const QString& name)
    {
        QPointer<QQuickWindow> child;
        QPointer<VideoRenderItem> movie;
        int from = 0;
        const auto stayed = [&] { return child && movie && movie->framesDrawn() >= from + 30; };
        processEventsUntil(
            [&] {
                if (!child || !movie) {
                    child = movieWindow(name);
                    movie = child ? movieIn(child) : nullptr;
                    from = movie ? movie->framesDrawn() : 0;
                }
                return stayed();
            },
            pageWait);
        return stayed() ? child.data() : nullptr;
    }
    static VideoRenderItem* movieIn(QQuickWindow* child) { return movieUnder(child->contentItem()); }
    static VideoRenderItem* movieUnder(QQuickItem* item)
    {
        if (auto* movie = qobject_cast<VideoRenderItem*>(item)) {
            return movie;
        }
        for (QQuickItem* child : item->childItems()) {
            if (VideoRenderItem* movie = movieUnder(child)) {
                return movie;
            }
        }
        return nullptr;
    }
    bool noMovieWindows()
    {
        const QList<QQuickWindow*> children =
            window().findChildren<QQuickWindow*>(Qt::FindDirectChildrenOnly);
        return std::none_of(children.cbegin(), children.cend(), [](const QQuickWindow* child) {
            return child->objectName().endsWith(QLatin1String("MovieWindow"));
        });
    }
    // Where the page shows `movie`: its rectangle cut by the page, which clips what bleeds beside it.
    QRect shownRect(const QQuickItem* movie)
    {
        return (sceneRect(movie) & sceneRect(item(QStringLiteral("discoverPage")))).toAlignedRect();
    }

    // All of the window on the screen, whose picture is compared with the window's own.
    void placeOnScreen()
    {
        window().setPosition(0, 0);
        ASSERT_TRUE(processEventsUntil([&] { return window().position() == QPoint(0, 0); }));
    }

    // What the screen shows at `point` of the window: the page with the windows laid over it.
    QColor onScreen(const QPoint& point)
    {
        const QPoint global = window().mapToGlobal(point);
        return window().screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    }

    // The movie window stands still over the movie: the page's window does not draw the movie's frames,
    // and the screen shows what the page itself draws at each of `points` (its movie is a plain colour,
    // which the page's item keeps as its last frame).
    void expectDrawnAsThePageDraws(QQuickWindow* child, const QList<QPoint>& points)
    {
        const QPointer<VideoRenderItem> movie = movieIn(child);
        ASSERT_TRUE(movie);
        int pageFrames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&window(), &QQuickWindow::frameSwapped, &window(), [&] { ++pageFrames; });
        const int from = movie->framesDrawn();
        EXPECT_TRUE(processEventsUntil([&] { return !movie || movie->framesDrawn() >= from + 30; }));
        QObject::disconnect(counting);
        EXPECT_TRUE(movie) << "the window stayed";
        // Drawn there, the movie would have drawn the page's window as often; a frame or two of the page's
        // own as it let the movie go may come.
        EXPECT_LT(pageFrames, 5);
        const QImage page = window().grabWindow();
        for (const QPoint& point : points) {
            EXPECT_TRUE(near(onScreen(point), page.pixelColor(point), 6))
                << point.x() << "," << point.y() << " screen " << onScreen(point).name().toStdString()
                << " page " << page.pixelColor(point).name().toStdString();
        }
    }

    // Real pointer input, through the X server.
    static void xdo(const QStringList& arguments)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }

    // Drags the hero's track from its middle by `dx`, holding the button at the end until released.
    void pressAndDrag(double dx)
    {
        const QPoint start = heroCentre();
        QTest::mousePress(&window(), Qt::LeftButton, {}, start);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(&window(), start + QPoint(int(dx * i / steps), 0), 16);
        }
        dragEnd_ = start + QPoint(int(dx), 0);
    }
    void release() { QTest::mouseRelease(&window(), Qt::LeftButton, {}, dragEnd_); }

    // Opens the page and holds the pointer over its leading (large) shelf until its right chevron shows;
    // the page settles its layout meanwhile, so the shelf is found where it is each time.
    void hoverLeadingShelf(QQuickItem*& row, QQuickItem*& right)
    {
        open();
        ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 2; }));
        row = shelfRows()[0];
        ASSERT_TRUE(processEventsUntil(
            [&] {
                hover(sceneRect(row).center());
                return (right = item(QStringLiteral("shelfRight"))) != nullptr;
            },
            pageWait));
    }

    // Moves the pointer to a point beside `at`, then onto it, so that every call is a real move.
    void hover(const QPointF& at)
    {
        QTest::mouseMove(&window(), (at + QPointF(3, 0)).toPoint());
        QTest::mouseMove(&window(), at.toPoint());
    }

    // Opens the page scrolled down to "Staff Picks", whose first card (picks-00) has amber artwork and a
    // green clip: `onCard` is a point on it above its title band, which darkens what is under it.
    void openOnStaffPicksFirstCard(QPoint& onCard)
    {
        open();
        ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 2; }));
        QQuickItem* const row = shelfRows()[1];
        QQuickItem* card = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                for (QQuickItem* shown : findVisibleItems(row, QStringLiteral("shelfCard"))) {
                    if (shown->property("thumbnail").toString().contains(QLatin1String("picks-00-"))) {
                        card = shown;
                    }
                }
                return card && card->property("settled").toBool();
            },
            pageWait));
        QQuickItem* scroller = row->parentItem();
        while (scroller && !(scroller->inherits("QQuickFlickable") &&
                             scroller->property("contentHeight").toDouble() > scroller->height())) {
            scroller = scroller->parentItem();
        }
        ASSERT_NE(scroller, nullptr);
        scroller->setProperty("contentY",
                              scroller->property("contentY").toDouble() + sceneRect(card).bottom() - 800);
        ASSERT_TRUE(processEventsUntil(
            [&] { return sceneRect(card).bottom() < 1000 && card->property("settled").toBool(); }, pageWait));
        const QRectF frame = sceneRect(card);
        onCard = QPointF(frame.center().x(), frame.top() + frame.height() * 0.3).toPoint();
    }

    bool seeded_;
    QPoint dragEnd_;
};

class DiscoverPlainShelvesTest : public DiscoverPageTest {
protected:
    DiscoverPlainShelvesTest() : DiscoverPageTest("plainShelves") {}
};
class DiscoverNoCardPreviewTest : public DiscoverPageTest {
protected:
    DiscoverNoCardPreviewTest() : DiscoverPageTest("noCardPreview") {}
};
class DiscoverNoHeroPreviewTest : public DiscoverPageTest {
protected:
    DiscoverNoHeroPreviewTest() : DiscoverPageTest("noHeroPreview") {}
};
class DiscoverNoHeroMediaTest : public DiscoverPageTest {
protected:
    DiscoverNoHeroMediaTest() : DiscoverPageTest("noHeroMedia") {}
};
class DiscoverTruncatedClipTest : public DiscoverPageTest {
protected:
    // The first hero page's clips cut off after their first kilobyte.
    DiscoverTruncatedClipTest() : DiscoverPageTest({}, false)
    {
        QList<CloudFixtureBuilder::Media> media =
            CloudFixtureBuilder::demoMedia(QStringLiteral(VISTREL_DISCOVER_MEDIA));
        const QString truncated = makeFolder(QStringLiteral("truncated"));
        for (QString* clip : {&media[0].preview, &media[0].largePreview}) {
            QFile source(*clip);
            EXPECT_TRUE(source.open(QIODevice::ReadOnly));
            const QString copy = truncated + QLatin1Char('/') + QFileInfo(*clip).fileName();
            QFile out(copy);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(source.read(1024));
            *clip = copy;
        }
        seed(media);
        seeded_ = true;
    }
};
// The demo catalog a first run of the application is given.
class DiscoverDemoCatalogTest : public DiscoverPageTest {
protected:
    DiscoverDemoCatalogTest() : DiscoverPageTest({}, false)
    {
        CloudFixtureBuilder(container_->embedded())
            .seedDemo(CloudFixtureBuilder::demoMedia(QStringLiteral(VISTREL_DEMO_MEDIA)));
        seeded_ = true;
    }
};
class DiscoverEmptyTest : public DiscoverPageTest {
protected:
    DiscoverEmptyTest() : DiscoverPageTest({}, false) {}
};
class DiscoverDiagnosticsTest : public DiscoverPageTest {
protected:
    DiscoverDiagnosticsTest() : DiscoverPageTest("diagnoseDiscover") {}
};
class DiscoverNoShelfControlsTest : public DiscoverPageTest {
protected:
    DiscoverNoShelfControlsTest() : DiscoverPageTest("noDiscoverShelfControlsPreference") {}
};

} // namespace

TEST_F(DiscoverPageTest, TheHeroPlaysItsClipOverItsArtworkAboveTheShelves)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return sections().size() == 6; }));
    // Trending leads with its cards after the hero's ten; the newest shelf comes last.
    EXPECT_EQ(sections().first().toMap().value("title").toString(), QStringLiteral("Trending Now"));
    EXPECT_EQ(sections().first().toMap().value("items").toList().size(), 15);
    EXPECT_EQ(sections().last().toMap().value("title").toString(), QStringLiteral("New Arrivals"));

    // The clip (blue) plays over the artwork, which is loaded beneath it and, once the clip covers the
    // page, no longer drawn.
    ASSERT_TRUE(processEventsUntil([&] { return clipIsShowing(); }, pageWait));
    ASSERT_TRUE(waitForHeroColour(blue)) << heroCentreColour().name().toStdString();
    QQuickItem* artwork = findItem(item(QStringLiteral("heroCurrentMedia")), QStringLiteral("heroArtwork"));
    ASSERT_NE(artwork, nullptr);
    // Loaded off the main thread: on a busy machine it may come in after the clip.
    EXPECT_TRUE(processEventsUntil([&] { return artwork->property("status").toInt() == 1; }))
        << "Image.Ready";
    EXPECT_TRUE(processEventsUntil([&] { return !artwork->isVisible(); }));
    screenshot(QStringLiteral("discover-hero-clip"), {{"hero", item(QStringLiteral("discoverHero"))}});
    EXPECT_EQ(controller()->loadCount(), 1);

    QList<QQuickItem*> rows = shelfRows();
    ASSERT_GE(rows.size(), 6);
    QList<QQuickItem*> backgrounds = findVisibleItems(root(), QStringLiteral("sectionBackground"));
    EXPECT_EQ(backgrounds.size(), 3) << "shelves 3 to 5 are tinted";
    const QImage page = screenshot(QStringLiteral("discover-page"),
                                   {{"hero", item(QStringLiteral("discoverHero"))},
                                    {"eyebrow", item(QStringLiteral("heroEyebrow"))},
                                    {"title", item(QStringLiteral("heroTitle"))},
                                    {"downloadButton", item(QStringLiteral("heroDownloadButton"))},
                                    {"dots", item(QStringLiteral("pageDots"))},
                                    {"largeShelf", rows[0]},
                                    {"regularShelf", rows[1]},
                                    {"tintedShelf", backgrounds.isEmpty() ? nullptr : backgrounds.first()}});
    EXPECT_EQ(item(QStringLiteral("heroTitle"))->property("text").toString(),
              QStringLiteral("Crimson Horizon"));
    EXPECT_EQ(item(QStringLiteral("heroEyebrow"))->property("text").toString(),
              QStringLiteral("Trending Now"));
    // Large cards are 200 high, regular ones 150.
    EXPECT_EQ(rows[0]->height(), 200);
    EXPECT_EQ(rows[1]->height(), 150);
}

TEST_F(DiscoverPageTest, ATintedShelfAddsTheControlBackgroundToWhatLiesBehindIt)
{
    open();
    QList<QQuickItem*> backgrounds;
    ASSERT_TRUE(processEventsUntil([&] {
        backgrounds = findVisibleItems(root(), QStringLiteral("sectionBackground"));
        return !backgrounds.isEmpty();
    }));
    QQuickItem* const background = backgrounds.first();
    QQuickItem* scroller = background->parentItem();
    while (scroller && !(scroller->inherits("QQuickFlickable") &&
                         scroller->property("contentHeight").toDouble() > scroller->height())) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY",
                          scroller->property("contentY").toDouble() + sceneRect(background).top() - 400);
    ASSERT_TRUE(processEventsUntil([&] { return std::abs(sceneRect(background).top() - 400) < 1; }));
    // Plus-lighter at 0.3: the light appearance's white control background adds 76 to each channel of
    // what the page draws there without it.
    const QRectF frame = sceneRect(background);
    const QPoint inside(int(frame.center().x()), int(frame.top() + 20));
    const auto added = [](int under, int over) { return std::abs(std::min(255, under + 76) - over) <= 3; };
    QColor behind;
    QColor tinted;
    ASSERT_TRUE(processEventsUntil([&] {
        background->setVisible(false);
        behind = window().grabWindow().pixelColor(inside);
        background->setVisible(true);
        tinted = window().grabWindow().pixelColor(inside);
        return added(behind.red(), tinted.red()) && added(behind.green(), tinted.green()) &&
               added(behind.blue(), tinted.blue());
    })) << behind.name().toStdString()
        << " under " << tinted.name().toStdString();
    // "Show All" ends in the chevron symbol.
    QQuickItem* chevron = findVisibleItem(root(), QStringLiteral("showAllChevron"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->property("name").toString(), "chevron.right");
}

TEST_F(DiscoverPageTest, EachHeroPageShowsTheDownloadButtonOfItsCatalogVistrel)
{
    open();
    const QVariantList heroItems =
        page()->property("viewModel").value<QObject*>()->property("heroItems").toList();
    ASSERT_GE(heroItems.size(), 2);
    // The button the page in view shows, once it is there.
    const auto buttonOf = [&](const QVariantMap& heroItem) -> QObject* {
        for (QQuickItem* loader : findVisibleItems(root(), QStringLiteral("heroShellDownloadButton"))) {
            QObject* button = loader->property("item").value<QObject*>();
            if (button &&
                button->property("vistrelId").toString() == heroItem.value("vistrelId").toString()) {
                return button;
            }
        }
        return nullptr;
    };
    for (int page = 0; page < 2; ++page) {
        const QVariantMap heroItem = heroItems[page].toMap();
        QObject* button = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (button = buttonOf(heroItem)) != nullptr; })) << page;
        EXPECT_EQ(button->property("catalogVersion").toLongLong(), heroItem.value("version").toLongLong());
        EXPECT_EQ(button->property("model").value<QObject*>()->property("label").toString(), "Download");
        // Drawn, on the hero, at its own size.
        auto* drawn = qobject_cast<QQuickItem*>(button);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->isVisible());
        const QRectF frame = sceneRect(drawn);
        EXPECT_GE(frame.width(), 80) << frame.width();
        EXPECT_GE(frame.height(), 36) << frame.height();
        EXPECT_TRUE(sceneRect(item(QStringLiteral("discoverHero"))).contains(frame));
        if (page == 0) {
            pressAndDrag(-sceneRect(item(QStringLiteral("discoverHero"))).width() / 2);
            release();
        }
    }
    // In a narrow window the title gives way: the button keeps the block's 30 points from the edge.
    window().resize(1000, 1000);
    ASSERT_TRUE(processEventsUntil([&] { return window().size() == QSize(1000, 1000); }));
    const QVariantMap second = heroItems[1].toMap();
    ASSERT_TRUE(processEventsUntil([&] {
        auto* button = qobject_cast<QQuickItem*>(buttonOf(second));
        const QRectF hero = sceneRect(item(QStringLiteral("discoverHero")));
        return button && hero.width() < 900 && sceneRect(button).right() <= hero.right() - 29.5;
    }));
}

TEST_F(DiscoverPageTest, ADragOnTheHeroCrossFadesToTheSecondPageAndPlaysItsClipOnTheSamePlayer)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return clipIsShowing(); }, pageWait));
    ASSERT_TRUE(waitForHeroColour(blue));
    QQuickItem* const video = controller()->previewView();

    const double width = sceneRect(item(QStringLiteral("discoverHero"))).width();
    pressAndDrag(-width / 2);
    // Held about half a page on: the drag threshold and the pointer's last steps leave it near there.
    ASSERT_TRUE(processEventsUntil([&] {
        const double pages = item(QStringLiteral("heroTrack"))->property("contentX").toDouble() / width;
        return pages > 0.3 && pages < 0.7;
    })) << item(QStringLiteral("heroTrack"))->property("contentX").toDouble()
        << " " << width;
    const QImage half = screenshot(QStringLiteral("discover-hero-crossfade"),
                                   {{"hero", item(QStringLiteral("discoverHero"))}});
    const QColor mixed = half.pixelColor(heroCentre());
    EXPECT_FALSE(near(mixed, blue)) << mixed.name().toStdString();
    release();

    // The second page is current and its clip (green) plays in the same item.
    ASSERT_TRUE(waitForHeroColour(green)) << heroCentreColour().name().toStdString();
    EXPECT_EQ(controller()->previewView(), video);
    EXPECT_EQ(controller()->loadCount(), 2);
    EXPECT_TRUE(clipIsShowing());
}

TEST_F(DiscoverPageTest, TheStillHeroDrawsItsClipInAWindowOfItsOwnThatLetsThePointerThrough)
{
    open();
    ASSERT_NO_FATAL_FAILURE(placeOnScreen());
    ASSERT_TRUE(processEventsUntil([&] { return clipIsShowing(); }, pageWait));
    ASSERT_TRUE(waitForHeroColour(blue));
    QQuickWindow* child = settledMovieWindow(QStringLiteral("heroMovieWindow"));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->geometry(), shownRect(controller()->previewView()));
    EXPECT_TRUE(child->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(child->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_NE(QGuiApplication::focusWindow(), child);
    // Over the clip, the title, the page dots and the darkened edges are drawn as the page draws them.
    const QRectF title = sceneRect(item(QStringLiteral("heroTitle")));
    const QRectF dots = sceneRect(item(QStringLiteral("pageDots")));
    const QRect hero = child->geometry();
    ASSERT_NO_FATAL_FAILURE(expectDrawnAsThePageDraws(
        child,
        {heroCentre(), title.center().toPoint(), (title.topLeft() + QPointF(4, title.height() / 2)).toPoint(),
         dots.center().toPoint(), hero.topLeft() + QPoint(2, 2), hero.bottomRight() - QPoint(2, 2),
         QPoint(hero.center().x(), hero.bottom() - 20)}));
    screenshot(QStringLiteral("discover-hero-window"), {{"hero", item(QStringLiteral("discoverHero"))}});

    // A menu opened by a real click is drawn in the page's window, over the clip: the clip's window makes way
    // for it while it shows, and comes back once it closes.
    const QRectF bar = sceneRect(item(QStringLiteral("menuBar")));
    const QPoint firstTitle = window().mapToGlobal(QPointF(bar.left() + 20, bar.center().y()).toPoint());
    xdo({QStringLiteral("mousemove"), QString::number(firstTitle.x()), QString::number(firstTitle.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil(
        [&] { return item(QStringLiteral("discoverPage"))->property("popupOpen").toBool(); }));
    ASSERT_TRUE(processEventsUntil([&] { return noMovieWindows(); }));
    // Long enough for the window to have been made again over the menu on new grabs.
    EXPECT_FALSE(processEventsUntil([&] { return !noMovieWindows(); }, 5000))
        << "the clip's window covers the menu";
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(
        processEventsUntil([&] { return movieWindow(QStringLiteral("heroMovieWindow")) != nullptr; }));

    // A real drag over it reaches the page, which pages on with its clip back in the page's window.
    const QPoint from = window().mapToGlobal(heroCentre());
    const int step = int(sceneRect(item(QStringLiteral("discoverHero"))).width() * 0.1);
    QStringList drag = {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                        QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 6; ++i) {
        drag << QStringLiteral("mousemove") << QString::number(from.x() - i * step)
             << QString::number(from.y()) << QStringLiteral("sleep") << QStringLiteral("0.03");
    }
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    xdo(drag);
    ASSERT_TRUE(waitForHeroColour(green)) << heroCentreColour().name().toStdString();
    EXPECT_EQ(controller()->loadCount(), 2);
    // Still again, the second page's clip is drawn in the window.
    EXPECT_TRUE(processEventsUntil([&] {
        QQuickWindow* shown = movieWindow(QStringLiteral("heroMovieWindow"));
        return shown && near(onScreen(heroCentre()), green);
    })) << onScreen(heroCentre()).name().toStdString();

    // Another page in its place takes the window with it.
    delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
    ASSERT_TRUE(processEventsUntil([&] { return page() == nullptr; }));
    EXPECT_TRUE(noMovieWindows());
}

TEST_F(DiscoverPageTest, HoveringAShelfShowsItsChevronsAndLiftsTheCardUnderThePointer)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    const QRectF frame = sceneRect(row);
    EXPECT_EQ(item(QStringLiteral("shelfLeft")), nullptr) << "the shelf is at its first card";
    screenshot(QStringLiteral("discover-shelf-controls"), {{"shelf", row}, {"right", right}});

    // The card under the pointer is lifted into the promotion layer: its place in the row is left empty.
    const QPointF onFirstCard = frame.topLeft() + QPointF(30 + 160, frame.height() / 2);
    EXPECT_TRUE(processEventsUntil([&] {
        hover(onFirstCard);
        const QList<QQuickItem*> cards = findVisibleItems(row, QStringLiteral("shelfCard"));
        return std::any_of(cards.cbegin(), cards.cend(), [&](QQuickItem* card) {
            return card->opacity() == 0 && sceneRect(card).contains(onFirstCard);
        });
    }));
    QTest::qWait(400);
    screenshot(QStringLiteral("discover-promoted"), {{"shelf", row}});

    // The same in the dark: the chevrons and the lifted card over the dark atmosphere.
    Appearance::shared().forceDark(true);
    const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    QTest::qWait(500);
    screenshot(QStringLiteral("discover-promoted-dark"), {{"shelf", row}});
}

// A shelf that goes while its chevrons show takes them away in a short fade; the pointer leaving the
// shelves hides them at once.
TEST_F(DiscoverPageTest, TheChevronsOfAShelfThatGoesFadeOutAndThePointerLeavingHidesThemAtOnce)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    QObject* controls = page()->property("controls").value<QObject*>();
    ASSERT_NE(controls, nullptr);
    const QString section = sections().first().toMap().value(QStringLiteral("id")).toString();
    const QString leavingName = QStringLiteral("shelfControlsLeaving:") + section;

    // The pointer off the shelves: gone with no fade.
    hover(QPointF(sceneRect(row).center().x(), sceneRect(item(QStringLiteral("discoverHero"))).center().y()));
    ASSERT_TRUE(processEventsUntil([&] { return item(QStringLiteral("shelfRight")) == nullptr; }));
    EXPECT_EQ(item(leavingName), nullptr);

    ASSERT_TRUE(processEventsUntil([&] {
        hover(sceneRect(row).center());
        return item(QStringLiteral("shelfRight")) != nullptr;
    }));
    QMetaObject::invokeMethod(controls, "removeShelf", Q_ARG(QString, section));
    QQuickItem* leaving = item(leavingName);
    ASSERT_NE(leaving, nullptr) << "the removed pair is drawn where it was";
    EXPECT_EQ(findVisibleItem(root(), QStringLiteral("shelfControls:") + section), nullptr);
    EXPECT_FALSE(leaving->isEnabled()) << "a fading pair takes no clicks";
    const QPointer<QQuickItem> fading = leaving;
    // Its right chevron fades and shrinks towards the shelf's trailing edge (not past 0.85).
    const QPointer<QQuickItem> chevron = findItem(leaving, QStringLiteral("shelfRight"));
    ASSERT_FALSE(chevron.isNull());
    EXPECT_EQ(chevron->transformOrigin(), QQuickItem::Right);
    double smallest = 1;
    EXPECT_TRUE(processEventsUntil([&] {
        if (chevron) {
            smallest = std::min(smallest, chevron->scale());
        }
        return !chevron || (chevron->opacity() < 1 && chevron->scale() < 1);
    }));
    EXPECT_GE(smallest, 0.85 - 1e-6);
    EXPECT_TRUE(processEventsUntil([&] { return fading.isNull(); })) << "the pair is gone once faded";
}

// A secondary click on a shelf card opens the catalog card's menu for that card: the seeded catalog is
// neither in the library nor among the favourites, so it offers both entries, and the click opens no page.
TEST_F(DiscoverPageTest, ARightClickOnAShelfCardOpensTheCatalogCardsMenu)
{
    QPoint onCard;
    ASSERT_NO_FATAL_FAILURE(openOnStaffPicksFirstCard(onCard));
    ASSERT_TRUE(processEventsUntil([&] {
        hover(onCard);
        return item(QStringLiteral("shelfPromotedCard")) != nullptr;
    }));
    const QList<BrowserRoute> before = services().router().browserRoute();
    const std::function<QQuickItem*(QQuickItem*, const QString&)> menuItem = [&](QQuickItem* under,
                                                                                 const QString& text) {
        if (under->isVisible() && under->inherits("QQuickMenuItem") && under->property("text") == text) {
            return under;
        }
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = menuItem(child, text)) {
                return found;
            }
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    QTest::mouseClick(&window(), Qt::RightButton, {}, onCard);
    ASSERT_TRUE(processEventsUntil([&] {
        return menuItem(root(), QStringLiteral("Download")) && menuItem(root(), QStringLiteral("Favorite"));
    }));
    EXPECT_EQ(services().router().browserRoute(), before);
    screenshot(QStringLiteral("discover-card-menu"), {{"card", item(QStringLiteral("shelfPromotedCard"))}});
}

TEST_F(DiscoverPageTest, TheHoveredShelfCardPlaysItsPreviewClipUntilThePointerLeaves)
{
    QPoint onCard;
    ASSERT_NO_FATAL_FAILURE(openOnStaffPicksFirstCard(onCard));
    EXPECT_FALSE(near(window().grabWindow().pixelColor(onCard), green));

    VideoRenderItem* clip = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            hover(onCard);
            clip = cardClip();
            return clip && clip->framesDrawn() > 5 && near(window().grabWindow().pixelColor(onCard), green);
        },
        30000))
        << "frames " << (clip ? clip->framesDrawn() : -1) << " colour "
        << window().grabWindow().pixelColor(onCard).name().toStdString();
    QPointer<QQuickItem> promoted;
    EXPECT_TRUE(processEventsUntil([&] {
        promoted = item(QStringLiteral("shelfPromotedCard"));
        return promoted && promoted->property("settled").toBool();
    }));
    ASSERT_TRUE(promoted);
    screenshot(QStringLiteral("discover-card-preview"), {{"card", promoted}, {"shelf", shelfRows()[1]}});

    // The clip goes with the pointer, and its player with it.
    hover(sceneRect(item(QStringLiteral("discoverHero"))).center());
    EXPECT_TRUE(processEventsUntil([&] { return item(QStringLiteral("shelfCardPreview")) == nullptr; }))
        << "the preview goes with the pointer";
}

TEST_F(DiscoverPageTest, TheStillHoveredCardUnderThePlayingHeroDrawsItsPreviewInAWindowOfItsOwn)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    ASSERT_NO_FATAL_FAILURE(placeOnScreen());
    const QRectF frame = sceneRect(row);
    const QPoint onFirstCard = (frame.topLeft() + QPointF(30 + 160, frame.height() / 2)).toPoint();
    // The clip of the card under the pointer: the card first hovered in the shelf's middle may still be
    // going, with its own.
    QPointer<VideoRenderItem> clip;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            hover(onFirstCard);
            clip = cardClip();
            return clip && clip->framesDrawn() > 0 && sceneRect(clip).contains(onFirstCard);
        },
        30000));

    // At rest under the pointer, the card's clip is drawn in a window of its own over the tilted card, and
    // so is the hero's: the card's title, border and rounded corners as the page draws them.
    // The window opens once the page has drawn the card at rest, late on a busy machine.
    ASSERT_TRUE(
        processEventsUntil([&] { return movieWindow(QStringLiteral("heroMovieWindow")) != nullptr; }, 30000));
    QQuickWindow* child = settledMovieWindow(QStringLiteral("cardMovieWindow"));
    ASSERT_TRUE(child);
    ASSERT_TRUE(clip) << "the clip stays while the pointer does";
    EXPECT_EQ(child->geometry(), shownRect(clip));
    EXPECT_TRUE(child->flags().testFlag(Qt::WindowTransparentForInput));
    // This clip moves on from the page's last frame: its middle is only seen to show it, not black.
    const QRectF card = sceneRect(clip);
    ASSERT_NO_FATAL_FAILURE(
        expectDrawnAsThePageDraws(child, {QPoint(int(card.left()) + 2, int(card.top()) + 2),
                                          QPoint(int(card.right()) - 3, int(card.bottom()) - 3),
                                          QPoint(int(card.left()) + 30, int(card.bottom()) - 18),
                                          QPoint(int(card.center().x()), int(card.top()) + 4)}));
    EXPECT_FALSE(near(onScreen(onFirstCard), Qt::black, 30)) << onScreen(onFirstCard).name().toStdString();
    screenshot(QStringLiteral("discover-card-window"), {{"card", item(QStringLiteral("shelfPromotedCard"))}});

    // The pointer leaves: the card and its window go.
    hover(heroCentre());
    EXPECT_TRUE(
        processEventsUntil([&] { return movieWindow(QStringLiteral("cardMovieWindow")) == nullptr; }));
}

TEST_F(DiscoverNoCardPreviewTest, TheHoveredShelfCardKeepsItsArtwork)
{
    QPoint onCard;
    ASSERT_NO_FATAL_FAILURE(openOnStaffPicksFirstCard(onCard));
    QPointer<QQuickItem> promoted;
    ASSERT_TRUE(processEventsUntil([&] {
        hover(onCard);
        promoted = item(QStringLiteral("shelfPromotedCard"));
        return promoted && promoted->property("isHovered").toBool();
    }));
    // Its title band has come, and the springs are at rest: a preview would have been mounted by now. The
    // card is found anew each time: a busy machine may let it go and lift it again.
    ASSERT_TRUE(processEventsUntil([&] {
        promoted = item(QStringLiteral("shelfPromotedCard"));
        return promoted && promoted->property("settled").toBool();
    }));
    EXPECT_EQ(promoted->property("hoverPreview").value<QObject*>(), nullptr);
    EXPECT_EQ(item(QStringLiteral("shelfCardPreview")), nullptr);
}

TEST_F(DiscoverPageTest, TwoClicksOnAShelfsRightChevronMoveItTwoCards)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    const QRectF frame = sceneRect(row);
    const double stride = 320 + 12;
    // The overlay draws its buttons anew whenever the shown controls change: find it for each click.
    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(processEventsUntil([&] {
            hover(frame.center());
            return (right = item(QStringLiteral("shelfRight"))) != nullptr;
        })) << click;
        const QPoint button = sceneRect(right).center().toPoint();
        // The pointer on the button keeps the shelf's controls shown.
        ASSERT_TRUE(processEventsUntil([&] {
            hover(button);
            QQuickItem* shown = item(QStringLiteral("shelfRight"));
            return shown && sceneRect(shown).contains(button) && shown->opacity() == 1;
        })) << click;
        QTest::mouseClick(&window(), Qt::LeftButton, {}, button);
        EXPECT_TRUE(processEventsUntil([&] {
            return std::abs(row->property("contentX").toDouble() + 30 - click * stride) < 1;
        })) << click
            << " " << row->property("contentX").toDouble();
    }
}

TEST_F(DiscoverPageTest, ADraggedShelfRestsWithACardAtTheLeadingMargin)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    const double stride = 320 + 12;
    const QPoint start = sceneRect(row).center().toPoint();
    for (const int drag : {400, 130}) {
        SCOPED_TRACE(drag);
        const double from = row->property("contentX").toDouble();
        QTest::mousePress(&window(), Qt::LeftButton, {}, start);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(&window(), start - QPoint(drag * i / steps, 0), 16);
        }
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, start - QPoint(drag, 0), 16);
        // At rest past where it started, with a card's leading edge on the 30-point margin.
        ASSERT_TRUE(processEventsUntil([&] {
            return !row->property("moving").toBool() && row->property("contentX").toDouble() > from + 1;
        })) << row->property("contentX").toDouble();
        const double at = row->property("contentX").toDouble() + 30;
        EXPECT_NEAR(at - stride * std::round(at / stride), 0, 1) << row->property("contentX").toDouble();
    }
}

TEST_F(DiscoverPageTest, ACoveringPagePausesTheClipAndTheLibraryAndBackRestoresTheHeroAndShelves)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return clipIsShowing(); }, pageWait));
    pressAndDrag(-sceneRect(item(QStringLiteral("discoverHero"))).width() * 0.6);
    release();
    ASSERT_TRUE(waitForHeroColour(green));
    QQuickItem* row = shelfRows()[0];
    QQuickItem* right = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        hover(sceneRect(row).center());
        return (right = item(QStringLiteral("shelfRight"))) != nullptr;
    }));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, sceneRect(right).center().toPoint());
    // Where the command's animation ends: the second card after the leading margin.
    const double shelfX = 320 + 12 - 30;
    ASSERT_TRUE(processEventsUntil([&] {
        return std::abs(row->property("contentX").toDouble() - shelfX) < 1;
    })) << row->property("contentX").toDouble();
    auto* video = qobject_cast<VideoRenderItem*>(controller()->previewView());

    // A page pushed above Discover covers it: nothing decodes until it goes again.
    DiscoverHeroPreviewPlaybackController* const player = controller();
    const int loads = player->loadCount();
    delegate_->router().showDetail(QStringLiteral("/vistrels/newest"));
    ASSERT_TRUE(processEventsUntil([&] { return !video->isVisible() && player->player().isPaused(); }));
    EXPECT_TRUE(noMovieWindows()) << "the clip is back in the covered page";
    // mpv's own frame number: it stands still while nothing decodes. The hidden item may still redraw its
    // paused frame (as the covering page's transition moves it), which costs no decoding. A frame already on
    // its way may still come, late on a loaded machine: the number has to hold for a second first.
    const auto decodedFrame = [video] {
        static const QRegularExpression number(QStringLiteral(" frames=(\\d+) "));
        return number.match(video->statsLine().value_or(QString())).captured(1).toInt();
    };
    int decoded = decodedFrame();
    QElapsedTimer unchanged;
    unchanged.start();
    ASSERT_TRUE(processEventsUntil([&] {
        if (decodedFrame() != decoded) {
            decoded = decodedFrame();
            unchanged.restart();
        }
        return unchanged.elapsed() >= 1000;
    }));
    const int frames = video->framesDrawn();
    QTest::qWait(600);
    EXPECT_EQ(decodedFrame(), decoded) << video->statsLine().value_or(QString()).toStdString();
    EXPECT_LE(video->framesDrawn(), frames + 2) << "the hidden item draws on";
    const int framesWhileCovered = video->framesDrawn();
    ASSERT_TRUE(delegate_->router().pop());
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return video->isVisible() && (video->framesDrawn() > framesWhileCovered + 2 ||
                                          movieWindow(QStringLiteral("heroMovieWindow")));
        },
        pageWait))
        << "back on the page the clip " << (video->isVisible() ? "shows" : "stays hidden") << ", "
        << video->framesDrawn() - framesWhileCovered << " frames drawn since";
    EXPECT_EQ(player->loadCount(), loads) << "the same clip resumes";

    // Another base route ends the page; the next one opens on the same hero page and shelf card.
    delegate_->open(DeepLink::fromRoute(QStringLiteral("library")));
    ASSERT_TRUE(processEventsUntil([&] { return page() == nullptr; }));
    delegate_->open(DeepLink::fromRoute(QStringLiteral("discover")));
    ASSERT_TRUE(processEventsUntil([&] { return page() != nullptr && shelfRows().size() >= 2; }));
    ASSERT_TRUE(waitForHeroColour(green));
    EXPECT_TRUE(processEventsUntil([&] {
        return std::abs(shelfRows()[0]->property("contentX").toDouble() - shelfX) < 1;
    })) << shelfRows()[0]->property("contentX").toDouble()
        << " " << shelfX;
}

TEST_F(DiscoverPlainShelvesTest, PlainShelvesShowPlaceholdersWithTheirTitles)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 6; }));
    ASSERT_TRUE(waitForHeroColour(blue));
    QTest::qWait(300);
    screenshot(QStringLiteral("discover-plain-shelves"), {{"largeShelf", shelfRows()[0]}});
    EXPECT_TRUE(findVisibleItems(root(), QStringLiteral("shelfCard")).isEmpty());
    EXPECT_FALSE(findVisibleItems(root(), QStringLiteral("shelfPlaceholder")).isEmpty());
}

TEST_F(DiscoverNoHeroPreviewTest, WithoutHeroPreviewsTheArtworkStaysWhileTheClipIsActive)
{
    open();
    ASSERT_TRUE(processEventsUntil(
        [&] { return store() && !store()->property("activePreviewAssetID").toString().isEmpty(); },
        pageWait));
    // The artwork comes once its file is read, and the clip never covers it.
    ASSERT_TRUE(waitForHeroColour(red)) << heroCentreColour().name().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(near(heroCentreColour(), red)) << heroCentreColour().name().toStdString();
    screenshot(QStringLiteral("discover-no-hero-preview"), {{"hero", item(QStringLiteral("discoverHero"))}});
}

TEST_F(DiscoverNoHeroMediaTest, WithoutHeroMediaTheHeroShowsNeitherArtworkNorClip)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 6; }));
    QTest::qWait(1000);
    EXPECT_EQ(item(QStringLiteral("heroArtwork")), nullptr);
    const QColor centre = heroCentreColour();
    EXPECT_FALSE(near(centre, red) || near(centre, blue)) << centre.name().toStdString();
    screenshot(QStringLiteral("discover-no-hero-media"), {{"hero", item(QStringLiteral("discoverHero"))}});
}

TEST_F(DiscoverTruncatedClipTest, AClipThatDoesNotPlayLeavesTheArtworkAndOneWarning)
{
    open();
    ASSERT_TRUE(processEventsUntil(
        [&] { return !logLines(QStringLiteral("Hero preview not played: ")).isEmpty(); }, pageWait));
    QTest::qWait(1000);
    EXPECT_TRUE(near(heroCentreColour(), red)) << heroCentreColour().name().toStdString();
    EXPECT_EQ(store()->property("activePreviewAssetID").toString(), QString());
    EXPECT_EQ(logLines(QStringLiteral("Hero preview not played: ")).size(), 1);
    screenshot(QStringLiteral("discover-hero-artwork"), {{"hero", item(QStringLiteral("discoverHero"))}});
}

TEST_F(DiscoverEmptyTest, WithoutACatalogThePageShowsItsEmptyStateInPlaceOfHeroAndShelves)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return item(QStringLiteral("discoverEmptyState")) != nullptr; }));
    EXPECT_TRUE(sections().isEmpty());
    EXPECT_EQ(item(QStringLiteral("discoverHero")), nullptr);
    QTest::qWait(300);
    screenshot(QStringLiteral("discover-empty"),
               {{"page", item(QStringLiteral("discoverPage"))},
                {"emptyState", item(QStringLiteral("discoverEmptyState"))}});
}

// While the page scrolls no shelf shows its chevrons (the hover pauses); once the scroll ends, those of the
// shelf under the pointer come back.
TEST_F(DiscoverPageTest, WhileThePageScrollsTheHoveredShelfsChevronsGoAndComeBackAfterwards)
{
    QQuickItem* row = nullptr;
    QQuickItem* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(hoverLeadingShelf(row, right));
    QObject* controls = page()->property("controls").value<QObject*>();
    ASSERT_NE(controls, nullptr);
    QQuickItem* scroller = row->parentItem();
    while (scroller && !(scroller->inherits("QQuickFlickable") && CardScrollActivity::of(scroller, false) &&
                         CardScrollActivity::of(scroller, false)->pausesHover())) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr) << "the page's scroller";
    CardScrollActivity* activity = CardScrollActivity::of(scroller);
    activity->beginScrollAnimation();
    EXPECT_TRUE(processEventsUntil([&] { return controls->property("visibleControls").toList().isEmpty(); }));
    EXPECT_TRUE(controls->property("exclusionFrames").value<QList<QRectF>>().isEmpty());
    activity->endScrollAnimation();
    EXPECT_TRUE(processEventsUntil([&] {
        hover(sceneRect(row).center());
        return item(QStringLiteral("shelfRight")) != nullptr;
    }));
}

// Without the chevrons' preference no shelf reports itself: nothing is drawn, and no part of a card is
// kept from promotion by chevrons that are not there.
TEST_F(DiscoverNoShelfControlsTest, NoChevronsShowAndNoRectangleIsKeptFromPromotion)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 2; }));
    QQuickItem* row = shelfRows()[0];
    QObject* controls = page()->property("controls").value<QObject*>();
    ASSERT_NE(controls, nullptr);
    // Where the right chevron would stand: the last visible card's right end.
    const QRectF frame = sceneRect(row);
    const QPointF underChevron(frame.right() - 40, frame.center().y());
    EXPECT_TRUE(processEventsUntil([&] {
        hover(underChevron);
        return item(QStringLiteral("shelfPromotedCard")) != nullptr;
    })) << "the card under the chevron's place is promoted";
    EXPECT_EQ(item(QStringLiteral("shelfRight")), nullptr);
    EXPECT_TRUE(controls->property("visibleControls").toList().isEmpty());
    EXPECT_TRUE(controls->property("exclusionFrames").value<QList<QRectF>>().isEmpty());
}

// With the diagnostics on, the page, its shelves and their cards count the passes they make as the
// catalog comes in; the summaries carry them.
TEST_F(DiscoverDiagnosticsTest, TheSummariesCountThePagesShelvesAndCardsPasses)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 2; }));
    const auto total = [&](const QString& counter) {
        qint64 sum = 0;
        const QRegularExpression pattern(QStringLiteral(" ") + counter + QStringLiteral("=(\\d+)"));
        for (const QString& line : logLines(QStringLiteral("[DiscoverPerfDiagnostics] summary: "))) {
            sum += pattern.match(line).captured(1).toLongLong();
        }
        return sum;
    };
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return total(QStringLiteral("discoverBodyPasses")) > 0 &&
                   total(QStringLiteral("sectionBodyPasses")) >= 2 &&
                   total(QStringLiteral("shelfCellBodyPasses")) >= 2;
        },
        10000))
        << logLines(QStringLiteral("[DiscoverPerfDiagnostics] summary: "))
               .join(QLatin1Char('\n'))
               .toStdString();
}

TEST_F(DiscoverPageTest, TheWheelOverTheHeroOrAShelfBringsTheLastShelfIntoView)
{
    wheelBringsTheLastShelfIntoView(6);
}

// A drag that starts on a card moves the page, not the card, and opens nothing.
TEST_F(DiscoverPageTest, ADragUpOverTheHeroOrAShelfCardBringsTheLastShelfIntoView)
{
    wheelBringsTheLastShelfIntoView(6, PageScrollInput::Kind::drag);
    EXPECT_EQ(delegate_->router().pathDescription().size(), 0) << "a drag is no tap";
}

// The keys a page moves by reach the shown page without a click: the page takes the keyboard as it appears.
TEST_F(DiscoverDemoCatalogTest, ThePageKeysMoveThePageFromItsHeroToItsLastShelfAndBack)
{
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shelfRows().size() >= 2; }));
    QQuickItem* scroller = shelfRows()[0]->parentItem();
    while (scroller && !scroller->inherits("QQuickFlickable")) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return scroller->hasActiveFocus(); }))
        << "the keyboard is with " << window().activeFocusItem();
    const auto lastShelfShows = [&] { return sceneRect(shelfRows().last()).top() < window().height() - 40; };
    const auto offset = [&] { return scroller->property("contentY").toDouble(); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&window(), key, modifiers);
        processEventsUntil([&] { return !scroller->property("moving").toBool(); });
    };
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const KeyCase downwards[] = {
        {"Page Down", Qt::Key_PageDown, {}},
        {"Space", Qt::Key_Space, {}},
        {"Down", Qt::Key_Down, {}},
        {"End", Qt::Key_End, {}},
    };
    for (const auto& c : downwards) {
        scroller->setProperty("contentY", 0);
        ASSERT_FALSE(lastShelfShows()) << c.name;
        for (int i = 0; i < 60 && !lastShelfShows(); ++i) {
            press(c.key, c.modifiers);
        }
        EXPECT_TRUE(lastShelfShows()) << c.name << ": the page stayed at " << offset();
    }
    screenshot(QStringLiteral("discover-keys-end"), {{"lastShelf", shelfRows().last()}});

    const KeyCase upwards[] = {
        {"Up", Qt::Key_Up, {}},
        {"Page Up", Qt::Key_PageUp, {}},
        {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier},
        {"Home", Qt::Key_Home, {}},
    };
    for (const auto& c : upwards) {
        press(Qt::Key_End);
        const double end = offset();
        ASSERT_GT(end, 0) << c.name;
        press(c.key, c.modifiers);
        EXPECT_LT(offset(), end) << c.name;
    }
    EXPECT_EQ(offset(), 0) << "Home goes back to the hero";
}

// A first run's page has shelves below its hero to scroll to.
TEST_F(DiscoverDemoCatalogTest, TheWheelOverTheHeroOrAShelfBringsTheLastShelfIntoView)
{
    wheelBringsTheLastShelfIntoView(2);
}
