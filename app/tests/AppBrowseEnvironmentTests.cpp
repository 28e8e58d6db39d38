#include "AppBrowseEnvironment.h"
#include "BrowsePageModel.h"
#include "BrowserDestination.h"
#include "FileSizeLimit.h"
#include "PropertyList.h"
#include "Router.h"
#include "ShellServicesTest.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

const QStringList browseKeys{"browseSelectedCategories",   "browseSelectedResolutions",
                             "browseSelectedFormats",      "browseSelectedColors",
                             "browseSelectedMotionLevels", "browseSortOption"};

class AppBrowseEnvironmentTest : public ShellServicesTest {
protected:
    // What the standard domain's file holds; nothing while it has not been written.
    QVariantMap stored() const
    {
        const QString file = standard_.filePath();
        return QFile::exists(file) ? PropertyList::readFile(file).toMap() : QVariantMap();
    }

    // The page of the route, as the shell makes it.
    std::unique_ptr<BrowsePageModel> page(AppBrowseEnvironment& environment, const BrowserRoute& route)
    {
        auto model = std::make_unique<BrowsePageModel>();
        model->setEnvironment(&environment);
        model->setInitialState(BrowserDestination::page(route, standard_).properties);
        model->componentComplete();
        return model;
    }

    void awaitLoads(BrowsePageModel& model)
    {
        EXPECT_TRUE(processEventsUntil([&] { return !model.browseDataSource()->hasRunningLoads(); }));
    }
};

} // namespace

TEST_F(AppBrowseEnvironmentTest, OneChipOnTheBrowsePageStoresAllSixSelectionsAndTheNewestListStoresNone)
{
    AppBrowseEnvironment environment(services());
    auto newest = page(environment, BrowserRoute::newest());
    EXPECT_FALSE(newest->persistsFilters());
    newest->toggle("categories", "sci-fi");
    newest->chooseSort("Most Popular (All Time)");
    awaitLoads(*newest);
    for (const QString& key : browseKeys) {
        EXPECT_FALSE(stored().contains(key)) << key.toStdString();
    }

    auto browse = page(environment, BrowserRoute::browse());
    EXPECT_TRUE(browse->persistsFilters());
    browse->toggle("colors", "teal");
    awaitLoads(*browse);
    const QVariantMap written = stored();
    for (const QString& key : browseKeys) {
        EXPECT_TRUE(written.contains(key)) << key.toStdString();
    }
    BrowseFilters expected;
    expected.colors = {FilterColor::teal};
    EXPECT_EQ(AppBrowseEnvironment::storedFilters(standard_), expected);

    // A new Browse page reads them back.
    browse->chooseSort("Most Popular (All Time)");
    awaitLoads(*browse);
    auto reopened = page(environment, BrowserRoute::browse());
    expected.sortOption = BrowseSortOption::mostPopular;
    EXPECT_EQ(reopened->filters(), expected);
    awaitLoads(*reopened);
}

TEST_F(AppBrowseEnvironmentTest, AFilterThatCannotBeWrittenThrowsNothingIsNotTakenAndIsShownOnce)
{
    AppBrowseEnvironment environment(services());
    auto browse = page(environment, BrowserRoute::browse());
    browse->toggle("colors", "teal");
    awaitLoads(*browse);
    const BrowseFilters before = browse->filters();
    const QVariantMap held = stored();
    const QString summary = browse->summaryLine();
    struct Case {
        const char* choice;
        std::function<void()> change;
    };
    for (const Case& test : {Case{"a chip", [&] { browse->toggle("categories", "sci-fi"); }},
                             Case{"a cleared section", [&] { browse->clear("colors"); }},
                             Case{"the sort", [&] { browse->chooseSort("Most Popular (All Time)"); }}}) {
        SCOPED_TRACE(test.choice);
        const qsizetype errors = alerts_.errors.size();
        {
            const FileSizeLimit full(0);
            EXPECT_NO_THROW(test.change());
        }
        EXPECT_EQ(browse->filters(), before);
        EXPECT_EQ(browse->browseDataSource()->filters(), before) << "the grid keeps what it shows";
        EXPECT_EQ(browse->summaryLine(), summary);
        EXPECT_EQ(stored(), held);
        ASSERT_EQ(alerts_.errors.size(), errors + 1);
        EXPECT_TRUE(alerts_.errors.last().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << alerts_.errors.last().toStdString();
    }
    EXPECT_EQ(logLines(QStringLiteral("AppBrowseEnvironment: failed to store the browse filters")).size(), 3);
    awaitLoads(*browse);
}
