#include "CloudAsyncDatabase.h"
#include "CloudError.h"
#include "EventWait.h"
#include "RelatedVistrelsViewModel.h"
#include "ScriptedCloudContainer.h"
#include "TemporaryFolderTest.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Candidate = RelatedVistrelsViewModel::RelatedCandidate;

VistrelRecord vistrel(const QString& name, const QStringList& keywords = {},
                      const std::optional<QString>& title = std::nullopt, qint64 popularity = 0)
{
    VistrelRecord record(name);
    record.setKeywords(keywords);
    record.setTitle(title);
    record.setPopularityScore(popularity);
    record.setThumbnail(CloudReference{CloudRecordID{name + QStringLiteral("-thumb")}});
    return record;
}

VistrelCatalogItem item(const QString& name)
{
    return VistrelCatalogItem(name, name, name + QStringLiteral("-thumb"), 1);
}

QStringList names(const QList<VistrelCatalogItem>& items)
{
    QStringList list;
    for (const VistrelCatalogItem& each : items) {
        list.append(each.vistrelId);
    }
    return list;
}

} // namespace

TEST(RelatedVistrels, SearchTermsAreTheFirstFiveCleanKeywordsOfTwoOrMoreCharacters)
{
    const struct {
        const char* name;
        QStringList keywords;
        QStringList terms;
    } cases[] = {
        {"trimmed, repeated, short, empty", {" Ocean ", "ocean", "a", "Sunset", ""}, {"ocean", "sunset"}},
        {"none", {}, {}},
        {"all one character", {" a", "b ", "\nc"}, {}},
        {"more than five", {"one", "two", "three", "four", "five", "six"}, {"one", "two", "three", "four", "five"}},
        {"line breaks", {"\tNeon\n", "NEON", "City"}, {"neon", "city"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelatedVistrelsViewModel::searchTerms(vistrel("v", c.keywords)), c.terms) << c.name;
    }
}

TEST(RelatedVistrels, TheCallersItemsLoseTheVistrelItselfRepeatsAndAllPastEighty)
{
    const RelatedVistrelsViewModel cleaned({}, vistrel("current"),
                                           {item("a"), item("current"), item("b"), item("a"), item("c")});
    EXPECT_EQ(names(cleaned.initialItems()), (QStringList{"a", "b", "c"}));

    QList<VistrelCatalogItem> hundred;
    for (int index = 0; index < 100; ++index) {
        hundred.append(item(QStringLiteral("i%1").arg(index)));
    }
    const RelatedVistrelsViewModel cut({}, vistrel("current"), hundred);
    ASSERT_EQ(cut.initialItems().size(), 80);
    EXPECT_EQ(cut.initialItems().last().vistrelId, "i79");
}

TEST(RelatedVistrels, TitleWordsAreLettersAndDigitsOfThreeOrMore)
{
    EXPECT_EQ(RelatedVistrelsViewModel::titleTokens(QStringLiteral("Blue Ocean Waves")),
              (QSet<QString>{"blue", "ocean", "waves"}));
    EXPECT_EQ(RelatedVistrelsViewModel::titleTokens(QStringLiteral("Ocean waves at dusk")),
              (QSet<QString>{"ocean", "waves", "dusk"}));
    EXPECT_EQ(RelatedVistrelsViewModel::titleTokens(QStringLiteral("4K—neon/city_2077 ab")),
              (QSet<QString>{"neon", "city", "2077"}));
    EXPECT_TRUE(RelatedVistrelsViewModel::titleTokens(QString()).isEmpty());
}

TEST(RelatedVistrels, TheScoreAddsPositionKeywordsTitleWordsAndPopularity)
{
    const VistrelRecord current = vistrel("current", {"Ocean", "sunset", "calm"}, QStringLiteral("Blue Ocean Waves"));
    const struct {
        const char* name;
        Candidate candidate;
        double score;
    } cases[] = {
        {"first initial item without a record", {item("a"), std::nullopt, 0}, 2.0},
        {"initial item 66 without a record", {item("a"), std::nullopt, 66}, 2.0 - 0.03 * 66},
        {"initial item 67 without a record", {item("a"), std::nullopt, 67}, 0.0},
        {"query result sharing nothing", {item("b"), vistrel("b"), std::nullopt}, 0.0},
        {"two shared keywords", {item("b"), vistrel("b", {" ocean", "CALM", "forest"}), std::nullopt}, 10.0},
        {"two shared title words",
         {item("b"), vistrel("b", {}, QStringLiteral("Ocean waves at dusk")), std::nullopt},
         3.0},
        {"title of the item when the record has none",
         {VistrelCatalogItem("b", "Waves", "t", 1), vistrel("b"), std::nullopt},
         1.5},
        {"popularity 1023", {item("b"), vistrel("b", {}, std::nullopt, 1023), std::nullopt}, 2.5},
        {"popularity beyond the cap", {item("b"), vistrel("b", {}, std::nullopt, 1 << 20), std::nullopt}, 2.5},
        {"negative popularity", {item("b"), vistrel("b", {}, std::nullopt, -40), std::nullopt}, 0.0},
        {"initial item with a record", {item("b"), vistrel("b", {"sunset"}, std::nullopt, 1), 10}, 1.7 + 5.0 + 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RelatedVistrelsViewModel::relatedScore(c.candidate, current), c.score) << c.name;
    }
}

TEST(RelatedVistrels, TiesGoToPopularityThenTheCallersOrderThenArrival)
{
    const VistrelRecord current = vistrel("current", {"ocean"});
    const struct {
        const char* name;
        QList<Candidate> pool;
        QStringList ranked;
    } cases[] = {
        {"higher score first",
         {{item("low"), vistrel("low"), std::nullopt}, {item("high"), vistrel("high", {"ocean"}), std::nullopt}},
         {"high", "low"}},
        {"equal scores: higher raw popularity first, negatives last",
         {{item("negative"), vistrel("negative", {}, std::nullopt, -5), std::nullopt},
          {item("zero"), vistrel("zero"), std::nullopt}},
         {"zero", "negative"}},
        // Both score 0 past position 67; the lower position comes first.
        {"equal scores and popularity: the lower position first",
         {{item("later"), std::nullopt, 70}, {item("earlier"), std::nullopt, 68}},
         {"earlier", "later"}},
        {"an initial item before a tied query result",
         {{item("queried"), vistrel("queried"), std::nullopt}, {item("given"), std::nullopt, 70}},
         {"given", "queried"}},
        {"tied query results keep their arrival",
         {{item("first"), vistrel("first"), std::nullopt},
          {item("second"), vistrel("second"), std::nullopt},
          {item("third"), vistrel("third"), std::nullopt}},
         {"first", "second", "third"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(RelatedVistrelsViewModel::rankedItems(c.pool, current)), c.ranked) << c.name;
    }

    QList<Candidate> many;
    for (int index = 0; index < 45; ++index) {
        many.append({item(QStringLiteral("q%1").arg(index)), vistrel(QStringLiteral("q%1").arg(index)), std::nullopt});
    }
    EXPECT_EQ(RelatedVistrelsViewModel::rankedItems(many, current).size(), 30);
}

namespace {

// The model over the embedded public database behind the fault-injecting wrapper, whose calls it logs.
class RelatedVistrelsQueryTest : public TemporaryFolderTest {
protected:
    RelatedVistrelsQueryTest() : container_(path(QStringLiteral("cloud"))), database_(container_.faults())
    {
        environment_.database = &database_;
        environment_.replaceLast = [this](const BrowserRoute& route) { routes_.append(route); };
    }

    // `count` vistrels "<prefix>-<n>" with the keyword, a thumbnail and falling popularity.
    void publish(const QString& prefix, int count, const QString& keyword, bool withThumbnail = true)
    {
        QList<CloudRecord> records;
        for (int index = 0; index < count; ++index) {
            VistrelRecord record =
                vistrel(QStringLiteral("%1-%2").arg(prefix).arg(index, 3, 10, QLatin1Char('0')), {keyword},
                        std::nullopt, 1000 - index);
            if (!withThumbnail) {
                record.setThumbnail(std::nullopt);
            }
            records.append(record.record());
        }
        container_.embedded().modify(records, {});
    }

    QList<VistrelCatalogItem> initial(int count)
    {
        QList<VistrelCatalogItem> items;
        for (int index = 0; index < count; ++index) {
            items.append(item(QStringLiteral("given-%1").arg(index)));
        }
        return items;
    }

    int queryCalls()
    {
        int count = 0;
        for (const FaultInjectingCloudDatabase::Operation& operation : container_.faults().operations()) {
            count += operation.name == QLatin1String("query") ? 1 : 0;
        }
        return count;
    }

    ScriptedCloudContainer container_;
    CloudAsyncDatabase database_;
    RelatedVistrelsViewModel::Environment environment_;
    QList<BrowserRoute> routes_;
};

} // namespace

TEST_F(RelatedVistrelsQueryTest, WithoutSearchTermsTheCallersItemsAreRankedAtOnce)
{
    RelatedVistrelsViewModel model(environment_, vistrel("current", {"a", " "}), initial(3));
    model.load();
    EXPECT_TRUE(model.hasFinishedLoading());
    EXPECT_EQ(names(model.items()), (QStringList{"given-0", "given-1", "given-2"}));
    EXPECT_EQ(queryCalls(), 0);

    RelatedVistrelsViewModel empty(environment_, vistrel("current"), {});
    empty.load();
    EXPECT_TRUE(empty.hasFinishedLoading());
    EXPECT_TRUE(empty.items().isEmpty());
}

TEST_F(RelatedVistrelsQueryTest, APageThatFillsThePoolEndsTheQueries)
{
    publish(QStringLiteral("alpha"), 30, QStringLiteral("alpha"));
    publish(QStringLiteral("beta"), 50, QStringLiteral("beta"));
    publish(QStringLiteral("gamma"), 5, QStringLiteral("gamma"));
    container_.faults().clearOperations();
    RelatedVistrelsViewModel model(environment_, vistrel("current", {"Alpha", "beta", "gamma"}), initial(80));
    model.load();
    EXPECT_FALSE(model.hasFinishedLoading());
    ASSERT_TRUE(processEventsUntil([&] { return model.hasFinishedLoading(); }, 20000));
    // 80 given, alpha's two pages take the pool to 110, beta's first to 134: no more pages, no gamma.
    EXPECT_EQ(queryCalls(), 3);
    EXPECT_EQ(model.items().size(), 30);
    EXPECT_TRUE(model.items().first().vistrelId.startsWith(QStringLiteral("alpha-"))) << model.items().first().vistrelId.toStdString();
    EXPECT_FALSE(names(model.items()).join(',').contains(QStringLiteral("gamma")));
}

TEST_F(RelatedVistrelsQueryTest, AFailingPageDropsOnlyItsTermAndRecordsWithoutThumbnailsAreSkipped)
{
    publish(QStringLiteral("alpha"), 3, QStringLiteral("alpha"));
    publish(QStringLiteral("beta"), 3, QStringLiteral("beta"));
    publish(QStringLiteral("bare"), 2, QStringLiteral("beta"), false);
    container_.faults().failQueryPage(1, CloudError(CloudError::Code::networkFailure, QStringLiteral("down")));
    RelatedVistrelsViewModel model(environment_, vistrel("current", {"alpha", "beta"}), initial(1));
    model.load();
    ASSERT_TRUE(processEventsUntil([&] { return model.hasFinishedLoading(); }, 20000));
    EXPECT_EQ(names(model.items()), (QStringList{"beta-000", "beta-001", "beta-002", "given-0"}));
}

TEST_F(RelatedVistrelsQueryTest, WithoutTheCloudTheSpinnerGivesWayToTheCallersItems)
{
    publish(QStringLiteral("alpha"), 3, QStringLiteral("alpha"));
    const struct {
        const char* name;
        bool database;
        int given;
        QStringList shown;
    } cases[] = {
        {"no database", false, 2, {"given-0", "given-1"}},
        {"every query refused", true, 2, {"given-0", "given-1"}},
        {"no database and nothing given", false, 0, {}},
    };
    container_.faults().setAccountAvailable(false);
    for (const auto& c : cases) {
        RelatedVistrelsViewModel::Environment environment = environment_;
        environment.database = c.database ? &database_ : nullptr;
        RelatedVistrelsViewModel model(environment, vistrel("current", {"alpha", "beta"}), initial(c.given));
        model.load();
        EXPECT_TRUE(processEventsUntil([&] { return model.hasFinishedLoading(); }, 20000)) << c.name;
        EXPECT_EQ(names(model.items()), c.shown) << c.name;
    }
}

TEST_F(RelatedVistrelsQueryTest, AReleasedModelQueriesNoFurtherAndPublishesNothing)
{
    publish(QStringLiteral("alpha"), 3, QStringLiteral("alpha"));
    container_.faults().setDelay(std::chrono::milliseconds(300));
    container_.faults().clearOperations();
    auto model = std::make_unique<RelatedVistrelsViewModel>(environment_,
                                                            vistrel("current", {"alpha", "beta", "gamma"}), initial(2));
    bool published = false;
    QObject::connect(model.get(), &RelatedVistrelsViewModel::finished, [&] { published = true; });
    model->load();
    model.reset();
    QTest::qWait(1500);
    EXPECT_FALSE(published);
    EXPECT_LE(queryCalls(), 1);
}

TEST_F(RelatedVistrelsQueryTest, ATapOpensTheRestorableShownItemsWithTheTappedOneSelected)
{
    const VistrelRecord a = vistrel("a", {}, QStringLiteral("A"));
    const VistrelRecord b = vistrel("b", {}, QStringLiteral("B"));
    {
        RelatedVistrelsViewModel model(environment_, vistrel("current"),
                                       {VistrelCatalogItem(a), item("plain"), VistrelCatalogItem(b)});
        model.load();
        model.openItem(QStringLiteral("b"));
        ASSERT_EQ(routes_.size(), 1);
        ASSERT_EQ(routes_.last().kind(), BrowserRoute::Kind::vistrelDetailSequence);
        EXPECT_EQ(routes_.last().sequence()->selectedVistrelID, "b");
        QStringList sequence;
        for (const VistrelRecord& record : routes_.last().sequence()->vistrels) {
            sequence.append(record.recordID().recordName);
        }
        EXPECT_EQ(sequence, (QStringList{"a", "b"}));
    }
    {
        RelatedVistrelsViewModel model(environment_, vistrel("current"), {VistrelCatalogItem(a), item("plain")});
        model.load();
        model.openItem(QStringLiteral("a"));
        ASSERT_EQ(routes_.size(), 2);
        ASSERT_EQ(routes_.last().kind(), BrowserRoute::Kind::vistrelDetail);
        EXPECT_EQ(routes_.last().vistrel()->recordID().recordName, "a");
        EXPECT_EQ(routes_.last().vistrel()->title(), "A");

        // Without an archive the record is fetched; one that is gone leaves the tap without effect.
        model.openItem(QStringLiteral("plain"));
        QTest::qWait(300);
        EXPECT_EQ(routes_.size(), 2);
    }
    publish(QStringLiteral("stored"), 1, QStringLiteral("x"));
    RelatedVistrelsViewModel model(environment_, vistrel("current"), {item("stored-000")});
    model.load();
    model.openItem(QStringLiteral("stored-000"));
    ASSERT_TRUE(processEventsUntil([&] { return routes_.size() == 3; }, 20000));
    EXPECT_EQ(routes_.last().vistrel()->recordID().recordName, "stored-000");
}
