#include "BrowsePageModel.h"
#include "BrowserSearchModel.h"
#include "CloudServicesTest.h"
#include "EventWait.h"
#include "ScriptedBrowseEnvironment.h"

#include <gtest/gtest.h>

namespace {

BrowseFilters storedChoice()
{
    return {.categories = {VistrelCategory::music},
            .resolutions = {VistrelResolution::fourK},
            .formats = {VistrelFormat::ultrawide},
            .colors = {FilterColor::teal},
            .motionLevels = {MotionLevel::slow},
            .sortOption = BrowseSortOption::mostPopular};
}

} // namespace

TEST(BrowsePageModelTest, RoutesDecideTheFirstSelections)
{
    const BrowseSectionQuery upperCase({"Sci-Fi", "nothing"}, {"neon"});
    const BrowseSectionQuery lowerCase({"nothing", "sci-fi"});
    const BrowseSectionQuery sorted({}, {}, BrowseSectionQuery::Sort::mostRecent);
    struct Case {
        const char* name;
        BrowseEnvironment::Arguments arguments;
        bool persists;
        BrowseFilters filters;
    };
    const Case cases[] = {
        {"browse restores all six", {}, true, storedChoice()},
        {"newest", {.initialSortOption = BrowseSortOption::mostRecent}, false, {}},
        {"search", {.searchQuery = "neon"}, false, {}},
        {"category",
         {.initialCategories = QSet<VistrelCategory>{VistrelCategory::anime}},
         false,
         {.categories = {VistrelCategory::anime}}},
        {"unknown category", {.initialCategories = QSet<VistrelCategory>{}}, false, {}},
        // Only the identifier as written in lower case selects a category.
        {"upper-case section", {.sectionQuery = upperCase}, false, {}},
        {"section", {.sectionQuery = lowerCase}, false, {.categories = {VistrelCategory::scifi}}},
        {"sorted section", {.sectionQuery = sorted}, false, {}},
        {"persisting by request",
         {.initialSortOption = BrowseSortOption::popularThisWeek, .persistsFilters = true},
         true,
         [] {
             BrowseFilters filters = storedChoice();
             filters.sortOption = BrowseSortOption::popularThisWeek;
             return filters;
         }()},
        {"persisting section keeps its order",
         {.sectionQuery = sorted, .persistsFilters = true},
         true,
         [] {
             BrowseFilters filters = storedChoice();
             filters.sortOption = BrowseSortOption::mostRecent;
             return filters;
         }()},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        int reads = 0;
        const BrowsePageModel::Setup setup = BrowsePageModel::setup(one.arguments, [&] {
            ++reads;
            return storedChoice();
        });
        EXPECT_EQ(setup.persistsFilters, one.persists);
        EXPECT_EQ(reads, one.persists ? 1 : 0);
        EXPECT_EQ(setup.filters, one.filters);
    }
}

TEST(BrowsePageModelTest, TitlesAndLoadingOverlays)
{
    const BrowseFilters none;
    const BrowseFilters two{.categories = {VistrelCategory::moviesTv},
                            .resolutions = {VistrelResolution::fourK}};
    struct Case {
        std::optional<QString> search;
        std::optional<BrowseSectionQuery> section;
        BrowseFilters filters;
        const char* title;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, none, "Browse All Vistrels"},
        {std::nullopt, std::nullopt, two, "Browse Movies & TV, 4K"},
        {"neon", std::nullopt, two, "Results for \"neon\""},
        {"  ", std::nullopt, none, "Results for \"  \""},
        {std::nullopt, BrowseSectionQuery({}, {}, BrowseSectionQuery::Sort::mostRecent), none, "Newest"},
        {std::nullopt, BrowseSectionQuery(), two, "Browse Movies & TV, 4K"},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(BrowsePageModel::title(one.search, one.section, one.filters), one.title);
    }
    using Overlay = BrowsePageModel::LoadingOverlay;
    EXPECT_EQ(BrowsePageModel::loadingOverlay(false, false), Overlay::Hidden);
    EXPECT_EQ(BrowsePageModel::loadingOverlay(false, true), Overlay::Hidden);
    EXPECT_EQ(BrowsePageModel::loadingOverlay(true, false), Overlay::Centered);
    EXPECT_EQ(BrowsePageModel::loadingOverlay(true, true), Overlay::Pill);
}

// The summary line moves with the categories, resolutions, formats and colours, not with the motion
// levels or the order.
TEST(BrowsePageModelTest, OnlyFourOfTheSixSelectionsAnimateTheSummary)
{
    const BrowseFilters none;
    struct Case {
        BrowseFilters to;
        bool animates;
    };
    const Case cases[] = {
        {{.categories = {VistrelCategory::scifi}}, true},
        {{.resolutions = {VistrelResolution::fourK}}, true},
        {{.formats = {VistrelFormat::ultrawide}}, true},
        {{.colors = {FilterColor::red}}, true},
        {{.motionLevels = {MotionLevel::slow}}, false},
        {{.sortOption = BrowseSortOption::popularThisWeek}, false},
        {none, false},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(BrowsePageModel::summaryAnimates(none, one.to), one.animates)
            << one.to.summary().toStdString();
    }
}

class BrowsePageModelServicesTest : public CloudServicesTest {
protected:
    void SetUp() override { signInAvailable(); }

    // The page as a route with these arguments opens it over `stored`.
    std::unique_ptr<BrowsePageModel> makeModel(const BrowseEnvironment::Arguments& arguments,
                                               const BrowseFilters& stored)
    {
        auto model = std::make_unique<BrowsePageModel>();
        model->setEnvironment(&environment_);
        model->setInitialState(
            BrowsePageModel::properties(BrowsePageModel::setup(arguments, [&] { return stored; })));
        model->componentComplete();
        return model;
    }

    ScriptedBrowseEnvironment environment_{manager_};
};

TEST_F(BrowsePageModelServicesTest, EveryChipWritesAllSixSelectionsOnlyWhenFiltersPersist)
{
    auto persisting = makeModel({}, storedChoice());
    persisting->toggle("categories", "sci-fi");
    persisting->chooseSort("Most Popular (All Time)");
    persisting->clear("colors");
    BrowseFilters expected = storedChoice();
    expected.categories.insert(VistrelCategory::scifi);
    ASSERT_EQ(environment_.writes.size(), 3);
    EXPECT_EQ(environment_.writes[0], expected);
    EXPECT_EQ(environment_.writes[1], expected);
    expected.colors.clear();
    EXPECT_EQ(environment_.writes[2], expected);
    EXPECT_EQ(persisting->browseDataSource()->filters(), expected);
    EXPECT_EQ(persisting->summaryLine(), "2 Categories, 4K, Ultrawide, Slow");

    environment_.writes.clear();
    auto newest = makeModel({.initialSortOption = BrowseSortOption::mostRecent}, storedChoice());
    newest->toggle("colors", "red");
    newest->toggle("formats", "Standard");
    EXPECT_TRUE(environment_.writes.isEmpty());
    EXPECT_EQ(newest->summaryLine(), "Standard, Red, ");
    EXPECT_EQ(newest->browseDataSource()->filters().colors, QSet<FilterColor>{FilterColor::red});
    for (BrowsePageModel* model : {persisting.get(), newest.get()}) {
        EXPECT_TRUE(processEventsUntil([&] { return !model->browseDataSource()->hasRunningLoads(); }));
    }
}

TEST_F(BrowsePageModelServicesTest, ABlankSearchEndsASearchAndLeavesBrowsingAlone)
{
    builder_->addVistrels(QStringLiteral("v"), 3);
    auto model = makeModel({}, {});
    BrowseDataSource& source = *model->browseDataSource();
    awaitTask(source.loadInitial());
    ASSERT_EQ(source.records().size(), 3);
    model->search("  ");
    EXPECT_FALSE(source.hasRunningLoads()) << "nothing reloads while browsing";
    EXPECT_EQ(source.records().size(), 3);

    model->search("zzz");
    ASSERT_TRUE(processEventsUntil([&] { return !source.hasRunningLoads(); }));
    EXPECT_TRUE(source.records().isEmpty());
    model->search("");
    EXPECT_FALSE(source.hasSearchQuery());
    ASSERT_TRUE(processEventsUntil([&] { return !source.hasRunningLoads(); }));
    EXPECT_EQ(source.records().size(), 3);
}

TEST_F(BrowsePageModelServicesTest, SuggestionsFollowTheNewestTextAndSubmitsAreTrimmed)
{
    BrowserSearchModel search;
    search.setProperty("environment", QVariant::fromValue(static_cast<BrowseEnvironment*>(&environment_)));
    search.setProperty("handlesSearch", true);
    QStringList requested;
    QObject::connect(&search, &BrowserSearchModel::searchRequested,
                     [&](const QString& q) { requested.append(q); });
    search.setText("");
    EXPECT_TRUE(environment_.prefixes.isEmpty());
    // The slow answer for "n" comes after the one for "ne " and is dropped.
    environment_.delays["n"] = 60;
    search.setText("n");
    search.setText("ne ");
    ASSERT_TRUE(processEventsUntil([&] { return environment_.answered == 2; }));
    EXPECT_EQ(environment_.prefixes, (QStringList{"n", "ne "}));
    EXPECT_EQ(environment_.limits, (QList<int>{10, 10}));
    EXPECT_EQ(search.suggestions(), (QStringList{"ne -1", "ne -2"}));
    // A blank text asks nothing and empties the list.
    search.setText(" ");
    EXPECT_TRUE(search.suggestions().isEmpty());
    EXPECT_EQ(environment_.prefixes.size(), 2);
    // A failing fetch empties the list too.
    search.setText("ne");
    ASSERT_TRUE(processEventsUntil([&] { return !search.suggestions().isEmpty(); }));
    search.setText("fail");
    ASSERT_TRUE(processEventsUntil([&] { return environment_.answered == 4; }));
    EXPECT_TRUE(search.suggestions().isEmpty());

    search.setText("  neon  ");
    search.submit();
    search.setText("   ");
    search.submit();
    EXPECT_EQ(requested, (QStringList{"neon", ""}));
    // Emptying the field while results show asks once for the empty search.
    requested.clear();
    search.setProperty("isInSearchResults", true);
    search.setText("neon");
    search.setText("");
    EXPECT_EQ(requested, QStringList{""});
    // Without an owner a submit opens the results page, in place of the one shown.
    search.setProperty("handlesSearch", false);
    search.setText("city");
    search.submit();
    search.setProperty("isInSearchResults", false);
    search.pickSuggestion("forest");
    EXPECT_EQ(environment_.searches, (QList<std::pair<QString, bool>>{{"city", true}, {"forest", false}}));
    EXPECT_EQ(search.text(), "forest");
    // The fetches still out sleep on timers that only this event loop fires: let them answer, or their
    // frames outlive the test.
    EXPECT_TRUE(processEventsUntil([&] { return environment_.answered == environment_.prefixes.size(); }));
}

class BrowsePageModelBeforeTheAccountCheckTest : public CloudServicesTest {};

TEST_F(BrowsePageModelBeforeTheAccountCheckTest, TheFirstLoadWaitsForTheCloudsAccountCheck)
{
    container_->signIn(QStringLiteral("_alice"));
    container_->setAnswers({CloudAccountStatus::available});
    builder_->addVistrels(QStringLiteral("early"), 3);
    ScriptedBrowseEnvironment environment(manager_);
    BrowsePageModel model;
    model.setEnvironment(&environment);
    model.setInitialState(BrowsePageModel::properties({.persistsFilters = true}));
    model.componentComplete();
    ASSERT_FALSE(manager_.isAvailable());
    awaitTask(model.browseDataSource()->loadInitial());
    EXPECT_TRUE(manager_.isAvailable());
    EXPECT_EQ(model.browseDataSource()->records().size(), 3);
    EXPECT_FALSE(model.browseDataSource()->isLoading());
}
