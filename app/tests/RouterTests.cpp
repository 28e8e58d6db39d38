#include "AnalyticsRecordingTest.h"
#include "Router.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

VistrelRecord vistrel(const QString& recordName, const std::optional<QString>& title = std::nullopt)
{
    VistrelRecord record(recordName);
    record.setTitle(title);
    return record;
}

class RouterTest : public AnalyticsRecordingTest {
protected:
    static QStringList pagesViewed()
    {
        QStringList pages;
        for (const RecordingAnalyticsClient::Call& event : events()) {
            EXPECT_EQ(event.eventType, QStringLiteral("page_viewed"));
            EXPECT_EQ(event.properties.value_or(QVariantMap()).size(), 1);
            pages << event.properties.value_or(QVariantMap()).value(QStringLiteral("page")).toString();
        }
        return pages;
    }
};

struct DetailPathCase {
    const char* path;
    std::optional<BrowserRoute> expected;
};

} // namespace

TEST(RouterDetailPath, EachPathYieldsTheFirstRuleThatApplies)
{
    const BrowseSectionQuery browseAnime({QStringLiteral("anime")}, {}, std::nullopt);
    const auto keywords = [](const QStringList& words) {
        return BrowserRoute::browseSectionQuery(BrowseSectionQuery({}, words, std::nullopt));
    };
    const DetailPathCase cases[] = {
        {"/vistrels/newest", BrowserRoute::newest()},
        {"/vistrels/newest/", std::nullopt},
        {"/Vistrels/newest", std::nullopt},
        {"/search/sci-fi-art", BrowserRoute::search(QStringLiteral("sci fi art"))},
        {"/search/%20a", BrowserRoute::search(QStringLiteral("%20a"))},
        {"/search/", std::nullopt},
        {"/category/anime", BrowserRoute::browseCategory(QStringLiteral("anime"))},
        {"/category/technology", BrowserRoute::browseCategory(QStringLiteral("technology"))},
        {"/category/movies-tv", BrowserRoute::browseCategory(QStringLiteral("movies-tv"))},
        {"/category/Anime", keywords({QStringLiteral("Anime")})},
        {"/category/neon-city%21", keywords({QStringLiteral("neon city!")})},
        {"/category/KaWaii", keywords({QStringLiteral("cute"), QStringLiteral("kawaii")})},
        {"/category/-%20-", std::nullopt},
        {"/category/", std::nullopt},
        {"/browse?category=anime", BrowserRoute::browseSectionQuery(browseAnime)},
        {"/browse", std::nullopt},
        {"/elsewhere", std::nullopt},
    };
    for (const DetailPathCase& entry : cases) {
        SCOPED_TRACE(entry.path);
        const std::optional<BrowserRoute> route = Router::route(QString::fromUtf8(entry.path));
        ASSERT_EQ(route.has_value(), entry.expected.has_value());
        if (route) {
            EXPECT_EQ(route->id(), entry.expected->id());
            EXPECT_TRUE(*route == *entry.expected);
        }
    }
}

TEST(BrowserRoute, NamesIdsTitlesAndSymbols)
{
    struct Case {
        BrowserRoute route;
        const char* name;
        const char* id;
        const char* title;
        const char* symbol;
    };
    const QUuid playlist = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const Case cases[] = {
        {BrowserRoute::library(), "library", "library", "Library", "play.rectangle.on.rectangle"},
        {BrowserRoute::discover(), "discover", "discover", "Discover", "star"},
        {BrowserRoute::browseCategory(QStringLiteral("movies-tv")), "browse_category",
         "browseCategory:movies-tv", "Movies & TV", "video"},
        {BrowserRoute::browseCategory(QStringLiteral("neon")), "browse_category", "browseCategory:neon",
         "Browse", "square.grid.2x2"},
        {BrowserRoute::search(QStringLiteral("neon")), "search", "search:neon", "neon", "magnifyingglass"},
        {BrowserRoute::vistrelDetail(vistrel(QStringLiteral("v1"))), "vistrel_detail", "vistrel:v1",
         "Vistrel", "photo"},
        {BrowserRoute::vistrelDetailSequence(VistrelDetailSequence(
             {vistrel(QStringLiteral("a"), QStringLiteral("Aurora")), vistrel(QStringLiteral("b"))},
             QStringLiteral("a"))),
         "vistrel_detail", "vistrelSequence:a:2", "Aurora", "photo"},
        {BrowserRoute::userProfile(QStringLiteral("_u1")), "user_profile", "profile:_u1", "User Profile",
         "person.circle"},
        {BrowserRoute::playlistDetail(playlist), "playlist_detail",
         "playlistDetail:0F8FAD5B-D9CB-469F-A165-70867728950E", "Playlist", "rectangle.stack.badge.play"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(entry.route.name(), QString::fromUtf8(entry.name));
        EXPECT_EQ(entry.route.id(), QString::fromUtf8(entry.id));
        EXPECT_EQ(entry.route.logDescription(), QString::fromUtf8(entry.id));
        EXPECT_EQ(entry.route.title(), QString::fromUtf8(entry.title));
        EXPECT_EQ(entry.route.symbolName(), QString::fromUtf8(entry.symbol));
    }
}

TEST(BrowserRoute, EqualityAndHashFollowTheCaseAndPayload)
{
    const VistrelRecord record = vistrel(QStringLiteral("v1"));
    EXPECT_TRUE(BrowserRoute::search(QStringLiteral("a")) == BrowserRoute::search(QStringLiteral("a")));
    EXPECT_FALSE(BrowserRoute::search(QStringLiteral("a")) ==
                 BrowserRoute::browseCategory(QStringLiteral("a")));
    EXPECT_TRUE(BrowserRoute::vistrelDetail(record) == BrowserRoute::vistrelDetail(record));
    EXPECT_FALSE(BrowserRoute::vistrelDetail(record) ==
                 BrowserRoute::vistrelDetail(vistrel(QStringLiteral("v1"))));
    EXPECT_EQ(qHash(BrowserRoute::search(QStringLiteral("a"))),
              qHash(BrowserRoute::search(QStringLiteral("a"))));
    EXPECT_NE(qHash(BrowserRoute::library()), qHash(BrowserRoute::feedback()));
}

TEST(VistrelDetailSequence, KeepsTheFirstOfEachRecordNameAndFallsBackToTheFirst)
{
    const VistrelRecord a = vistrel(QStringLiteral("a"));
    const VistrelRecord secondA = vistrel(QStringLiteral("a"), QStringLiteral("Second"));
    const VistrelRecord b = vistrel(QStringLiteral("b"));
    const VistrelRecord c = vistrel(QStringLiteral("c"));
    const VistrelDetailSequence sequence({a, b, secondA, c}, QStringLiteral("missing"));
    EXPECT_EQ(sequence.vistrels, (QList<VistrelRecord>{a, b, c}));
    EXPECT_EQ(sequence.selectedVistrel(), a);
    EXPECT_EQ(VistrelDetailSequence({a, b}, QStringLiteral("b")).selectedVistrel(), b);
    EXPECT_EQ(VistrelDetailSequence({}, QStringLiteral("b")).selectedVistrel(), std::nullopt);
    EXPECT_EQ(BrowserRoute::vistrelDetailSequence(VistrelDetailSequence({}, QStringLiteral("b"))).title(),
              QStringLiteral("Vistrel"));
}

TEST_F(RouterTest, StartsOnDiscoverAndRecordsEveryPageEvent)
{
    Router router(nullptr);
    EXPECT_TRUE(router.currentBaseRoute() == BrowserRoute::discover());
    EXPECT_TRUE(router.browserRoute().isEmpty());
    EXPECT_EQ(router.sheet(), std::nullopt);
    EXPECT_TRUE(router.publishVistrel().isEmpty());
    EXPECT_EQ(router.inspectorWidth(), 0);
    EXPECT_EQ(router.staticRoutes(),
              (QList<BrowserRoute>{BrowserRoute::feedback(), BrowserRoute::library()}));
    EXPECT_EQ(pagesViewed(), QStringList{QStringLiteral("discover")});

    router.replaceLast(BrowserRoute::newest());
    EXPECT_EQ(router.browserRoute(), QList<BrowserRoute>{BrowserRoute::newest()});
    router.showDetail(QStringLiteral("/search/neon"));
    router.showDetail(QStringLiteral("/category/anime"));
    router.replaceLast(BrowserRoute::browse());
    EXPECT_EQ(router.browserRoute(),
              (QList<BrowserRoute>{BrowserRoute::newest(), BrowserRoute::search(QStringLiteral("neon")),
                                   BrowserRoute::browse()}));
    router.showDetail(QStringLiteral("/nowhere"));
    EXPECT_EQ(router.browserRoute().size(), 3);

    router.navigate(BrowserRoute::discover());
    EXPECT_TRUE(router.browserRoute().isEmpty());
    EXPECT_TRUE(router.currentBaseRoute() == BrowserRoute::discover());
    EXPECT_EQ(pagesViewed(), (QStringList{QStringLiteral("discover"), QStringLiteral("newest"),
                                          QStringLiteral("search"), QStringLiteral("browse_category"),
                                          QStringLiteral("browse"), QStringLiteral("discover")}));
}

TEST_F(RouterTest, ALinkToThePageShownLeavesTheStackAsItIs)
{
    struct Case {
        const char* name;
        QList<BrowserRoute> shown;
        BrowserRoute link;
        qsizetype depth;
    };
    const BrowserRoute neon = BrowserRoute::search(QStringLiteral("neon"));
    const Case cases[] = {
        {"the top page", {neon}, neon, 1},
        {"the base route on an empty stack", {}, BrowserRoute::discover(), 0},
        // Fetched again for the second link: another record object, the same page.
        {"a vistrel fetched again",
         {BrowserRoute::vistrelDetail(vistrel(QStringLiteral("v1")))},
         BrowserRoute::vistrelDetail(vistrel(QStringLiteral("v1"))),
         1},
        {"a page further down", {neon, BrowserRoute::newest()}, neon, 3},
        {"another page", {neon}, BrowserRoute::search(QStringLiteral("rain")), 2},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Router router(nullptr);
        router.setBrowserRoute(entry.shown);
        router.show(entry.link);
        EXPECT_EQ(router.browserRoute().size(), entry.depth);
        EXPECT_EQ(router.browserRoute().value(entry.depth - 1, BrowserRoute::discover()).id(),
                  entry.link.id());
    }
    // The same link twice, through its detail path: one page and one page event.
    Router router(nullptr);
    const QStringList before = pagesViewed();
    router.showDetail(QStringLiteral("/category/anime"));
    router.showDetail(QStringLiteral("/category/anime"));
    EXPECT_EQ(router.browserRoute().size(), 1);
    EXPECT_EQ(pagesViewed(), before + QStringList{QStringLiteral("browse_category")});
}

TEST_F(RouterTest, PastItsBoundTheStackDropsItsOldestPagesAndKeepsTheBaseRoute)
{
    Router router(nullptr);
    router.navigate(BrowserRoute::library());
    const qsizetype links = Router::maximumStackDepth + 5;
    for (qsizetype i = 0; i < links; ++i) {
        router.show(BrowserRoute::search(QString::number(i)));
    }
    ASSERT_EQ(router.browserRoute().size(), Router::maximumStackDepth);
    EXPECT_TRUE(router.currentBaseRoute() == BrowserRoute::library());
    EXPECT_EQ(router.browserRoute().first().text(), QString::number(links - Router::maximumStackDepth));
    EXPECT_EQ(router.browserRoute().last().text(), QString::number(links - 1));
    // A longer path set at once keeps its last pages too.
    QList<BrowserRoute> longer;
    for (qsizetype i = 0; i <= Router::maximumStackDepth; ++i) {
        longer.append(BrowserRoute::playlistDetail(QUuid::createUuid()));
    }
    router.setBrowserRoute(longer);
    EXPECT_EQ(router.browserRoute(), longer.mid(1));
}

TEST_F(RouterTest, ThePathIsDescribedOncePerChangeAndAnnouncedOncePerPush)
{
    Router router(nullptr);
    QSignalSpy changes(&router, &Router::browserRouteChanged);
    for (int i = 1; i <= 3; ++i) {
        router.push(BrowserRoute::search(QString::number(i)));
        EXPECT_EQ(changes.size(), i);
        const QVariantList described = router.pathDescription();
        ASSERT_EQ(described.size(), i);
        EXPECT_EQ(described.last().toMap().value(QStringLiteral("id")).toString(),
                  QStringLiteral("search:%1").arg(i));
        // Every read hands out the same description, made when the path changed.
        EXPECT_TRUE(router.pathDescription().isSharedWith(described));
        EXPECT_TRUE(router.property("path").toList().isSharedWith(described));
    }
    router.show(BrowserRoute::search(QStringLiteral("3")));
    EXPECT_EQ(changes.size(), 3);
}
