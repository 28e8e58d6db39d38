#include "AnalyticsRecordingTest.h"
#include "VistrelDetailViewModel.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

VistrelRecord vistrel(const char* name, const std::optional<QString>& title = std::nullopt,
                      const std::optional<QString>& category = std::nullopt)
{
    VistrelRecord record{QString::fromUtf8(name)};
    record.setTitle(title);
    record.setCategoryIdentifier(category);
    record.setType(QStringLiteral("video"));
    record.setThumbnail(CloudReference{CloudRecordID{QString::fromUtf8(name) + QStringLiteral("-thumb")}});
    return record;
}

class VistrelDetailViewModelTest : public AnalyticsRecordingTest {
protected:
    // "vistrel_viewed <id> <category> <content type>" for each event sent.
    static QStringList viewedEvents()
    {
        QStringList lines;
        for (const RecordingAnalyticsClient::Call& call : events()) {
            const QVariantMap properties = call.properties.value_or(QVariantMap());
            lines.append(call.eventType + QLatin1Char(' ') + properties.value("vistrel_id").toString() +
                         QLatin1Char(' ') + properties.value("category").toString() + QLatin1Char(' ') +
                         properties.value("content_type").toString());
        }
        return lines;
    }
};

QStringList ids(const QList<DiscoverHeroItem>& items)
{
    QStringList names;
    for (const DiscoverHeroItem& item : items) {
        names.append(item.id);
    }
    return names;
}

} // namespace

TEST_F(VistrelDetailViewModelTest, OnePagePerRecordNameTheFirstRecordOfANameWinning)
{
    const VistrelDetailViewModel model({vistrel("A", "First A"), vistrel("B", "B"), vistrel("A", "Second A")},
                                       QStringLiteral("A"));
    EXPECT_EQ(ids(model.items()), (QStringList{"A", "B"}));
    EXPECT_EQ(model.initialVistrelID(), "A");
    EXPECT_EQ(model.currentVistrelID(), "A");
    EXPECT_EQ(model.recordsByID().value("A").title(), "First A");
    EXPECT_EQ(model.pageTitle(), "First A");
    EXPECT_EQ(model.items().first().catalogItem.thumbnailId, "A-thumb");
    EXPECT_EQ(model.items().first().catalogItem.vistrelRecord()->title(), "First A");
}

TEST_F(VistrelDetailViewModelTest, TheSelectedPageOrElseTheFirst)
{
    const struct {
        const char* name;
        std::optional<QString> selected;
        std::optional<QString> initial;
    } cases[] = {
        {"selected B", QStringLiteral("B"), QStringLiteral("B")},
        {"unknown id", QStringLiteral("Z"), QStringLiteral("A")},
        {"none selected", std::nullopt, QStringLiteral("A")},
    };
    for (const auto& c : cases) {
        const VistrelDetailViewModel model({vistrel("A"), vistrel("B")}, c.selected);
        EXPECT_EQ(model.initialVistrelID(), c.initial) << c.name;
        EXPECT_EQ(model.currentItem()->id, c.initial) << c.name;
    }
}

TEST_F(VistrelDetailViewModelTest, NoRecordsIsTheEmptyStateTitledVistrelAndSendsNothing)
{
    VistrelDetailViewModel model({}, QStringLiteral("A"));
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.initialVistrelID(), std::nullopt);
    EXPECT_EQ(model.currentItem(), std::nullopt);
    EXPECT_EQ(model.currentRecord(), std::nullopt);
    EXPECT_EQ(model.pageTitle(), "Vistrel");
    model.trackCurrentVistrelView();
    EXPECT_TRUE(viewedEvents().isEmpty());
}

TEST_F(VistrelDetailViewModelTest, EachVistrelIsReportedViewedOncePerPage)
{
    {
        VistrelDetailViewModel model({vistrel("A", "A", QStringLiteral("sci-fi")), vistrel("B", "B")},
                                     QStringLiteral("A"));
        model.trackCurrentVistrelView();
        model.setCurrentVistrelID(QStringLiteral("B"));
        model.setCurrentVistrelID(QStringLiteral("A"));
        model.setCurrentVistrelID(QStringLiteral("B"));
        model.trackCurrentVistrelView();
        EXPECT_EQ(model.trackedVistrelIDs(), (QSet<QString>{"A", "B"}));
    }
    // A new page starts over.
    VistrelDetailViewModel again({vistrel("A", "A", QStringLiteral("sci-fi"))}, QStringLiteral("A"));
    again.trackCurrentVistrelView();
    EXPECT_EQ(viewedEvents(), (QStringList{"vistrel_viewed A sci-fi video", "vistrel_viewed B unknown video",
                                           "vistrel_viewed A sci-fi video"}));
}

TEST_F(VistrelDetailViewModelTest, TheCurrentPageDecidesTitleRecordAndTheOtherItems)
{
    VistrelDetailViewModel model({vistrel("A", "Aurora"), vistrel("B"), vistrel("C", "Cove")}, std::nullopt);
    QStringList others;
    for (const VistrelCatalogItem& item : model.otherCatalogItems()) {
        others.append(item.vistrelId);
    }
    EXPECT_EQ(others, (QStringList{"B", "C"}));

    // Untitled: the page is "Vistrel", its catalog title empty.
    model.setCurrentVistrelID(QStringLiteral("B"));
    EXPECT_EQ(model.pageTitle(), "Vistrel");
    EXPECT_EQ(model.currentItem()->catalogItem.title, "");
    EXPECT_EQ(model.currentRecord()->recordID().recordName, "B");

    // An id that names no page shows the first.
    model.setCurrentVistrelID(QStringLiteral("gone"));
    EXPECT_EQ(model.currentItem()->id, "A");
    EXPECT_EQ(model.pageTitle(), "Aurora");
}

TEST_F(VistrelDetailViewModelTest, TheStoreLoadsAroundTheNearestPageOfTheDragProgress)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double progress;
        int count;
        std::optional<int> index;
    } cases[] = {
        {-0.3, 5, 0},
        {2.5, 5, 3},
        {2.49, 5, 2},
        {7.2, 5, 4},
        {0.5, 5, 1},
        {infinity, 5, 4},
        {-infinity, 5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 5, std::nullopt},
        {1.0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VistrelDetailViewModel::neighbourhoodIndex(c.progress, c.count), c.index)
            << c.progress << " of " << c.count;
    }
}

TEST_F(VistrelDetailViewModelTest, APageWithoutAPreviewHasAMediaKeyEndingInTheSeparator)
{
    VistrelRecord large = vistrel("A");
    large.setLargePreview(CloudReference{CloudRecordID{QStringLiteral("A-large")}});
    VistrelRecord standard = vistrel("B");
    standard.setPreview(CloudReference{CloudRecordID{QStringLiteral("B-preview")}});
    const VistrelDetailViewModel model({large, standard, vistrel("C")}, std::nullopt);
    EXPECT_EQ(model.heroMediaKeys(),
              (QStringList{"A|A-thumb|large:A-large", "B|B-thumb|standard:B-preview", "C|C-thumb|"}));
}

TEST_F(VistrelDetailViewModelTest, TheHeroUsesTheDetailPagesConfiguration)
{
    const AtmosphericHeroScrollConfiguration configuration = VistrelDetailViewModel::heroConfiguration();
    EXPECT_EQ(configuration.minimumHeroHeight, 470);
    EXPECT_EQ(configuration.maximumHeroHeight, 700);
    EXPECT_EQ(configuration.atmosphericImageMaskVerticalOffset, -40);
    EXPECT_EQ(configuration.transitionMaterialVerticalOffset, -137);
    EXPECT_TRUE(configuration.fillsViewportHeight);
    EXPECT_EQ(configuration.boundaryMaterialFadeAboveHeight, 340);
    EXPECT_EQ(configuration.boundaryMaterialFadeBelowHeight, 680);
    EXPECT_EQ(configuration.boundaryMaterialTintOpacity, 0.2);
}
