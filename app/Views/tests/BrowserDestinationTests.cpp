#include "AppBrowseEnvironment.h"
#include "AppSettings.h"
#include "BrowsePageModel.h"
#include "BrowserDestination.h"
#include "TemporaryFolderTest.h"

#include <gtest/gtest.h>

namespace {

class BrowserDestinationTest : public TemporaryFolderTest {
public:
    BrowserDestinationTest() { AppSettings::registerDefaults(defaults_); }

    BrowserDestination page(const BrowserRoute& route) const
    {
        return BrowserDestination::page(route, defaults_);
    }
    static VistrelRecord record(const char* name) { return VistrelRecord(QString::fromUtf8(name)); }

    Preferences defaults_{AppSettings::domainName()};
};

TEST_F(BrowserDestinationTest, everyRouteHasItsPageAndIdentity)
{
    const QUuid playlist = QUuid::fromString(QStringLiteral("6f1c9a3e-5b2d-4c8e-9a7f-0d1e2f3a4b5c"));
    const struct {
        const char* name;
        BrowserRoute route;
        const char* component;
        QString identity;
    } cases[] = {
        {"discover", BrowserRoute::discover(), "page:discover", BrowserRoute::discover().id()},
        {"library", BrowserRoute::library(), "page:library", BrowserRoute::library().id()},
        {"feedback", BrowserRoute::feedback(), "page:feedback", BrowserRoute::feedback().id()},
        {"settings", BrowserRoute::settings(), "page:settings", BrowserRoute::settings().id()},
        {"editor", BrowserRoute::editor(), "page:editor", BrowserRoute::editor().id()},
        {"playlists", BrowserRoute::playlists(), "page:playlists", BrowserRoute::playlists().id()},
        {"browse", BrowserRoute::browse(), "page:browse", BrowserRoute::browse().id()},
        {"newest", BrowserRoute::newest(), "page:browse", BrowserRoute::newest().id()},
        {"search", BrowserRoute::search(QStringLiteral("ocean")), "page:browse",
         BrowserRoute::search(QStringLiteral("ocean")).id()},
        {"category", BrowserRoute::browseCategory(QStringLiteral("anime")), "page:browse",
         BrowserRoute::browseCategory(QStringLiteral("anime")).id()},
        {"section", BrowserRoute::browseSectionQuery(BrowseSectionQuery({QStringLiteral("music")})),
         "page:browse", BrowserRoute::browseSectionQuery(BrowseSectionQuery({QStringLiteral("music")})).id()},
        {"profile", BrowserRoute::userProfile(QStringLiteral("_bob")), "page:user_profile",
         BrowserRoute::userProfile(QStringLiteral("_bob")).id()},
        {"playlist", BrowserRoute::playlistDetail(playlist), "page:playlist_detail",
         BrowserRoute::playlistDetail(playlist).id()},
        {"detail", BrowserRoute::vistrelDetail(record("aurora")), "page:vistrel_detail",
         QStringLiteral("vistrel:aurora")},
        {"sequence",
         BrowserRoute::vistrelDetailSequence(
             VistrelDetailSequence({record("a"), record("b")}, QStringLiteral("b"))),
         "page:vistrel_detail", QStringLiteral("vistrelSequence:b:a,b")},
        {"sequence of one",
         BrowserRoute::vistrelDetailSequence(
             VistrelDetailSequence({record("aurora")}, QStringLiteral("aurora"))),
         "page:vistrel_detail", QStringLiteral("vistrelSequence:aurora:aurora")},
        {"empty sequence",
         BrowserRoute::vistrelDetailSequence(VistrelDetailSequence({}, QStringLiteral("x"))),
         "page:vistrel_detail", QStringLiteral("vistrelSequence:x:")},
    };
    for (const auto& c : cases) {
        const BrowserDestination made = page(c.route);
        EXPECT_EQ(made.component, QString::fromUtf8(c.component)) << c.name;
        EXPECT_EQ(made.identity, c.identity) << c.name;
    }
}

TEST_F(BrowserDestinationTest, sequencesAreTheSamePageOnlyWithTheSameRecordsAndSelection)
{
    const auto identity = [this](const QList<VistrelRecord>& records, const char* selected) {
        return page(BrowserRoute::vistrelDetailSequence(
                        VistrelDetailSequence(records, QString::fromUtf8(selected))))
            .identity;
    };
    const QString ab = identity({record("a"), record("b")}, "a");
    EXPECT_EQ(identity({record("a"), record("b")}, "a"), ab);
    EXPECT_NE(identity({record("a"), record("b")}, "b"), ab);
    // As many records, other ones: a page of its own, which a count alone would not tell apart.
    EXPECT_NE(identity({record("a"), record("c")}, "a"), ab);
    EXPECT_NE(identity({record("b"), record("a")}, "a"), ab);

    const BrowserDestination detail = page(BrowserRoute::vistrelDetail(record("a")));
    const QVariantList vistrels = detail.properties.value(QStringLiteral("vistrels")).toList();
    ASSERT_EQ(vistrels.size(), 1);
    EXPECT_EQ(vistrels.first().value<VistrelRecord>().recordID().recordName, QStringLiteral("a"));
    EXPECT_EQ(detail.properties.value(QStringLiteral("selectedVistrelID")).toString(), QStringLiteral("a"));
}

TEST_F(BrowserDestinationTest, theBrowseRoutesStartTheBrowsePageAsTheirRouteSays)
{
    defaults_.set(AppSettings::browseSelectedCategories(), std::set<VistrelCategory>{VistrelCategory::music});
    defaults_.set(AppSettings::browseSortOption(), BrowseSortOption::mostPopular);
    const QStringList none;
    const struct {
        const char* name;
        BrowserRoute route;
        bool persists;
        QVariant searchQuery; // invalid: none
        QStringList categories;
        BrowseSortOption sort;
    } cases[] = {
        {"browse",
         BrowserRoute::browse(),
         true,
         {},
         {QStringLiteral("music")},
         BrowseSortOption::mostPopular},
        {"newest", BrowserRoute::newest(), false, {}, none, BrowseSortOption::mostRecent},
        {"search", BrowserRoute::search(QStringLiteral("deep space")), false, QStringLiteral("deep space"),
         none, BrowseSortOption::mostRecent},
        {"empty search", BrowserRoute::search(QString()), false, QString(""), none,
         BrowseSortOption::mostRecent},
        {"anime",
         BrowserRoute::browseCategory(QStringLiteral("anime")),
         false,
         {},
         {QStringLiteral("anime")},
         BrowseSortOption::mostRecent},
        {"sci-fi",
         BrowserRoute::browseCategory(QStringLiteral("sci-fi")),
         false,
         {},
         {QStringLiteral("sci-fi")},
         BrowseSortOption::mostRecent},
        {"Anime",
         BrowserRoute::browseCategory(QStringLiteral("Anime")),
         false,
         {},
         none,
         BrowseSortOption::mostRecent},
        {"no category",
         BrowserRoute::browseCategory(QStringLiteral("ocean")),
         false,
         {},
         none,
         BrowseSortOption::mostRecent},
        {"section",
         BrowserRoute::browseSectionQuery(BrowseSectionQuery({QStringLiteral("gaming")})),
         false,
         {},
         {QStringLiteral("gaming")},
         BrowseSortOption::mostRecent},
    };
    for (const auto& c : cases) {
        const QVariantMap properties = page(c.route).properties;
        EXPECT_EQ(properties.value(QStringLiteral("persistsFilters")).toBool(), c.persists) << c.name;
        EXPECT_EQ(properties.value(QStringLiteral("searchQuery")), c.searchQuery) << c.name;
        EXPECT_EQ(properties.value(QStringLiteral("selectedCategories")).toStringList(), c.categories)
            << c.name;
        EXPECT_EQ(properties.value(QStringLiteral("sortOption")).toString(), toRaw(c.sort)) << c.name;
        for (const char* set :
             {"selectedResolutions", "selectedFormats", "selectedColors", "selectedMotionLevels"}) {
            EXPECT_TRUE(properties.value(QString::fromUtf8(set)).toStringList().isEmpty())
                << c.name << " " << set;
        }
    }
    EXPECT_EQ(
        page(BrowserRoute::userProfile(QStringLiteral("_bob"))).properties.value(QStringLiteral("userId")),
        QVariant(QStringLiteral("_bob")));
}

TEST_F(BrowserDestinationTest, theBrowsePageReadsBackWhatItsRouteGivesAndTitlesItselfFromIt)
{
    defaults_.set(AppSettings::browseSelectedCategories(), std::set<VistrelCategory>{VistrelCategory::music});
    defaults_.set(AppSettings::browseSelectedColors(), std::set<FilterColor>{FilterColor::teal});
    defaults_.set(AppSettings::browseSortOption(), BrowseSortOption::popularThisWeek);
    const BrowseSectionQuery gaming({QStringLiteral("gaming")}, {QStringLiteral("neon city")});
    const BrowseSectionQuery sorted({}, {}, BrowseSectionQuery::Sort::mostRecent);
    const struct {
        const char* name;
        BrowserRoute route;
        const char* title;
        std::optional<BrowseSectionQuery> section;
    } cases[] = {
        {"browse", BrowserRoute::browse(), "Browse Music, Teal", std::nullopt},
        // No section and no search: the title is built from the (empty) filters.
        {"newest", BrowserRoute::newest(), "Browse All Vistrels", std::nullopt},
        {"search", BrowserRoute::search(QStringLiteral("deep space")), "Results for \"deep space\"",
         std::nullopt},
        {"empty search", BrowserRoute::search(QString()), "Results for \"\"", std::nullopt},
        {"category", BrowserRoute::browseCategory(QStringLiteral("anime")), "Browse Anime", std::nullopt},
        {"section", BrowserRoute::browseSectionQuery(gaming), "Browse Gaming", gaming},
        {"sorted section", BrowserRoute::browseSectionQuery(sorted), "Newest", sorted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowseEnvironment::Arguments arguments = BrowserDestination::browseArguments(c.route);
        const BrowsePageModel::Setup made =
            BrowsePageModel::setup(arguments, [&] { return AppBrowseEnvironment::storedFilters(defaults_); });
        const BrowsePageModel::Setup read = BrowsePageModel::fromProperties(page(c.route).properties);
        EXPECT_EQ(read.searchQuery, made.searchQuery);
        EXPECT_EQ(read.sectionQuery, c.section);
        EXPECT_EQ(read.persistsFilters, made.persistsFilters);
        EXPECT_EQ(read.filters, made.filters);
        EXPECT_EQ(BrowsePageModel::title(read.searchQuery, read.sectionQuery, read.filters), c.title);
    }
    // A property that is missing or names nothing starts empty.
    const BrowsePageModel::Setup unknown =
        BrowsePageModel::fromProperties({{QStringLiteral("selectedCategories"),
                                          QStringList{QStringLiteral("ocean"), QStringLiteral("anime")}},
                                         {QStringLiteral("sortOption"), QStringLiteral("sideways")},
                                         {QStringLiteral("searchQuery"), QVariant()}});
    EXPECT_EQ(unknown.filters.categories, QSet<VistrelCategory>{VistrelCategory::anime});
    EXPECT_EQ(unknown.filters.sortOption, BrowseSortOption::mostRecent);
    EXPECT_EQ(unknown.searchQuery, std::nullopt);
}

TEST(BrowserDestination, catalogRoutesOpenTheBrowsePageWithTheirArguments)
{
    using Arguments = BrowseEnvironment::Arguments;
    EXPECT_EQ(BrowserDestination::browseArguments(BrowserRoute::browse()).initialSortOption, std::nullopt);
    EXPECT_EQ(BrowserDestination::browseArguments(BrowserRoute::newest()).initialSortOption,
              BrowseSortOption::mostRecent);
    EXPECT_EQ(BrowserDestination::browseArguments(BrowserRoute::search("neon")).searchQuery, "neon");
    const Arguments anime = BrowserDestination::browseArguments(BrowserRoute::browseCategory("anime"));
    EXPECT_EQ(anime.initialCategories, QSet<VistrelCategory>{VistrelCategory::anime});
    // An identifier that names no category filters nothing, yet still sets the page's categories.
    EXPECT_EQ(BrowserDestination::browseArguments(BrowserRoute::browseCategory("nothing")).initialCategories,
              QSet<VistrelCategory>{});
}

} // namespace
