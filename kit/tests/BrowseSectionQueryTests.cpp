#include "BrowseSectionQuery.h"

#include <gtest/gtest.h>

using Sort = BrowseSectionQuery::Sort;

TEST(BrowseSectionQuery, BuildsRoutesInItemOrder)
{
    const std::pair<BrowseSectionQuery, QString> cases[] = {
        {BrowseSectionQuery({"abstract", "anime"}, {"sunset"}, Sort::mostRecent),
         "/browse?category=abstract&category=anime&keyword=sunset&sort=mostRecent"},
        {BrowseSectionQuery({}, {"dark sky"}), "/browse?keyword=dark%20sky"},
        {BrowseSectionQuery(), "/browse"},
        {BrowseSectionQuery({}, {}, Sort::mostRecent), "/browse?sort=mostRecent"},
        {BrowseSectionQuery({}, {"rock&roll", "a=b", "c++"}),
         "/browse?keyword=rock%26roll&keyword=a=b&keyword=c++"},
    };
    for (const auto& [query, route] : cases) {
        EXPECT_EQ(query.route(), route);
    }
}

TEST(BrowseSectionQuery, ValuesSurviveARoundTripUnchanged)
{
    const QStringList keywords{"dark sky", "rock&roll", "a=b",   "c+d",        "café au lait",
                               "夜景",     "100%",      "#tag?", "semi;colon", "slash/and:colon"};
    for (const QString& keyword : keywords) {
        const BrowseSectionQuery query({"movies-tv"}, {keyword}, Sort::mostRecent);
        const std::optional<BrowseSectionQuery> back = BrowseSectionQuery::fromRoute(query.route());
        ASSERT_TRUE(back) << query.route().toStdString();
        EXPECT_EQ(*back, query) << query.route().toStdString();
    }
}

TEST(BrowseSectionQuery, ReadsRoutesLeniently)
{
    struct Case {
        QString route;
        QStringList categories;
        QStringList keywords;
        std::optional<Sort> sort;
    };
    const Case cases[] = {
        {"  /browse?sort=mostRecent \n", {}, {}, Sort::mostRecent},
        {"/browse?category=anime&sort=mostRecent&sort=oldest", {"anime"}, {}, std::nullopt},
        {"/browse?category=Anime&category=anime&keyword=x", {"Anime"}, {"x"}, std::nullopt},
        {"/browse?keyword=sunset#top", {}, {"sunset"}, std::nullopt},
        {"/browse?keyword=%20spaced%20&other=1&keyword&=x", {}, {"spaced"}, std::nullopt},
        {"/browse?keyword=a+b", {}, {"a+b"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BrowseSectionQuery> query = BrowseSectionQuery::fromRoute(c.route);
        ASSERT_TRUE(query) << c.route.toStdString();
        EXPECT_EQ(query->categoryIdentifiers, c.categories) << c.route.toStdString();
        EXPECT_EQ(query->keywords, c.keywords) << c.route.toStdString();
        EXPECT_EQ(query->sort, c.sort) << c.route.toStdString();
    }
}

TEST(BrowseSectionQuery, RefusesWhatIsNoBrowseRouteOrNamesNothing)
{
    const QString refused[] = {
        "",
        "   ",
        "/browse",
        "/browse?",
        "/browse?sort=MostRecent",
        "/browse?Category=anime",
        "/browse?category=&keyword=%20%20",
        "/browse/?category=anime",
        "browse?category=anime",
        "/Browse?category=anime",
        "/search?keyword=x",
        "https://example.com/browse?category=anime",
        "//example.com/browse?category=anime",
        ":8080/browse?category=anime",
        "@example.com/browse?category=anime",
    };
    for (const QString& route : refused) {
        EXPECT_FALSE(BrowseSectionQuery::fromRoute(route)) << route.toStdString();
    }
}

TEST(BrowseSectionQuery, NormalizesItsValuesKeepingTheFirstSpelling)
{
    EXPECT_EQ(BrowseSectionQuery::normalizedValues({"Anime", "anime", "  ANIME ", "", " \n", "sports"}),
              (QStringList{"Anime", "sports"}));
    const BrowseSectionQuery query({"  sports  "}, {"Ärger", "ärger"});
    EXPECT_EQ(query.categoryIdentifiers, QStringList{"sports"});
    EXPECT_EQ(query.keywords, QStringList{"Ärger"});
    EXPECT_EQ(query.displayTitle(), "Browse");
}

TEST(BrowseSectionQuery, TitlesKeywordsWordByWord)
{
    const std::pair<QString, QString> cases[] = {
        {"sci-fi  city", "Sci Fi City"},
        {"iOS", "Ios"},
        {"neon-city", "Neon City"},
        {"", ""},
        {"élan", "Élan"},
    };
    for (const auto& [keyword, expected] : cases) {
        EXPECT_EQ(BrowseSectionQuery::keywordTitle(keyword), expected) << keyword.toStdString();
    }
}

TEST(BrowseSectionQuery, DisplayTitlesAndSummaries)
{
    using Summary = BrowseSectionQuery::Summary;
    struct Case {
        BrowseSectionQuery query;
        QString title;
        Summary summary;
    };
    const Case cases[] = {
        {BrowseSectionQuery({}, {}, Sort::mostRecent), "Newest", {"Sort", QStringLiteral("Most Recent")}},
        {BrowseSectionQuery({}, {"x"}, Sort::mostRecent), "Browse", {"Keyword", QStringLiteral("X")}},
        {BrowseSectionQuery({"sports"}), "Sports", {"Category", QStringLiteral("Sports")}},
        {BrowseSectionQuery({"movies-tv"}), "Movies & TV", {"Category", QStringLiteral("Movies & TV")}},
        {BrowseSectionQuery({"sci-fi"}, {}, Sort::mostRecent),
         "Browse",
         {"Category", QStringLiteral("Sci-Fi")}},
        {BrowseSectionQuery({"Anime"}), "Browse", {"Category", QStringLiteral("Anime")}},
        {BrowseSectionQuery({"deep-space", "anime"}),
         "Browse",
         {"Categories", QStringLiteral("Deep Space, Anime")}},
        {BrowseSectionQuery({}, {"neon-city"}), "Neon City", {"Keyword", QStringLiteral("Neon City")}},
        {BrowseSectionQuery({}, {"neon-city", "rain"}),
         "Neon City",
         {"Any Keyword", QStringLiteral("Neon City, Rain")}},
        {BrowseSectionQuery({"movies-tv", "anime"}, {"night-sky"}, Sort::mostRecent),
         "Browse",
         {"Browse Query",
          QStringLiteral("category: Movies & TV, Anime | keyword: Night Sky | sort: Most Recent")}},
        {BrowseSectionQuery({"music"}, {"live"}),
         "Browse",
         {"Browse Query", QStringLiteral("category: Music | keyword: Live")}},
        {BrowseSectionQuery(), "Browse", {"Browse Query", std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.query.displayTitle(), c.title) << c.query.route().toStdString();
        EXPECT_EQ(c.query.summary(), c.summary) << c.query.route().toStdString();
    }
}

TEST(BrowseSectionQuery, EqualityAndHashCoverAllThreeFields)
{
    const BrowseSectionQuery a({"anime"}, {"x"}, Sort::mostRecent);
    EXPECT_EQ(a, BrowseSectionQuery({"anime"}, {"x"}, Sort::mostRecent));
    EXPECT_EQ(qHash(a), qHash(BrowseSectionQuery({"anime"}, {"x"}, Sort::mostRecent)));
    EXPECT_NE(a, BrowseSectionQuery({"anime"}, {"x"}));
    EXPECT_NE(a, BrowseSectionQuery({"x"}, {"anime"}, Sort::mostRecent));
    EXPECT_EQ(fromRaw<Sort>("mostRecent"), Sort::mostRecent);
    EXPECT_FALSE(fromRaw<Sort>("MostRecent"));
    EXPECT_EQ(title(Sort::mostRecent), "Most Recent");
}
