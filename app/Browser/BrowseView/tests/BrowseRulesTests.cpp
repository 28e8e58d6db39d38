#include "BrowseFilters.h"
#include "BrowseSearchTerms.h"
#include "BrowseSortOption.h"
#include "FilterColor.h"
#include "TagBlocking.h"
#include "VistrelRecord.h"

#include <gtest/gtest.h>

namespace {

struct RecordSpec {
    QString name = {};
    std::optional<QString> title = {};
    QStringList tags = {};
    QStringList keywords = {};
    qint64 popularity = 0;
    std::optional<qint64> createdAt = {}; // seconds after a fixed moment; none: never saved
    std::optional<QString> category = {};
};

VistrelRecord makeRecord(const RecordSpec& spec)
{
    CloudRecord record(VistrelRecord::recordType(), CloudRecordID{spec.name});
    if (spec.createdAt) {
        CloudRecord::SystemFields fields;
        fields.creationDate = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC).addSecs(*spec.createdAt);
        record.setSystemFields(fields);
    }
    VistrelRecord vistrel(record);
    vistrel.setTitle(spec.title);
    vistrel.setTags(spec.tags);
    vistrel.setKeywords(spec.keywords);
    vistrel.setPopularityScore(spec.popularity);
    vistrel.setCategoryIdentifier(spec.category);
    return vistrel;
}

QStringList names(const QList<VistrelRecord>& records)
{
    QStringList result;
    for (const VistrelRecord& record : records) {
        result.append(record.recordID().recordName);
    }
    return result;
}

} // namespace

TEST(BrowseSortOptionTest, RawValuesTitlesDescriptorsAndTrendingWindows)
{
    struct Case {
        BrowseSortOption option;
        const char* raw;
        const char* title;
        const char* key;
        std::optional<TrendingWindow> window;
    };
    const Case cases[] = {
        {BrowseSortOption::mostRecent, "Most Recent", "Most Recent", "creationDate", std::nullopt},
        {BrowseSortOption::mostPopular, "Most Popular (All Time)", "Most Popular", "popularityScore",
         std::nullopt},
        {BrowseSortOption::popularThisWeek, "Most Popular (This Week)", "Popular This Week",
         "popularityScore", TrendingWindow::week},
        {BrowseSortOption::popularThisMonth, "Most Popular (This Month)", "Popular This Month",
         "popularityScore", TrendingWindow::month},
    };
    ASSERT_EQ(allCases<BrowseSortOption>().size(), std::size(cases));
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        const Case& one = cases[index];
        SCOPED_TRACE(one.raw);
        EXPECT_EQ(allCases<BrowseSortOption>()[index], one.option);
        EXPECT_EQ(toRaw(one.option), one.raw);
        EXPECT_EQ(fromRaw<BrowseSortOption>(one.raw), one.option);
        EXPECT_EQ(title(one.option), one.title);
        EXPECT_EQ(sortDescriptor(one.option).key, one.key);
        EXPECT_FALSE(sortDescriptor(one.option).ascending);
        EXPECT_EQ(trendingWindow(one.option), one.window);
        EXPECT_EQ(usesTrendingOrder(one.option), one.window.has_value());
    }
    // Titles, other spellings and JSON-quoted text are not raw values.
    for (const char* text : {"Most Popular", "most recent", "\"Most Recent\"", ""}) {
        EXPECT_EQ(fromRaw<BrowseSortOption>(text), std::nullopt) << text;
    }
}

TEST(BrowseSortOptionTest, TieBreakOrdersByPopularityThenDateThenName)
{
    const VistrelRecord popularOld = makeRecord({.name = "b", .popularity = 9, .createdAt = 10});
    const VistrelRecord plainNew = makeRecord({.name = "c", .popularity = 1, .createdAt = 50});
    const VistrelRecord plainNewTwin = makeRecord({.name = "a", .popularity = 1, .createdAt = 50});
    const VistrelRecord undated = makeRecord({.name = "0", .popularity = 1});
    struct Case {
        BrowseSortOption option;
        QList<VistrelRecord> records;
        QStringList expected;
    };
    const Case cases[] = {
        // Popularity plays no part under Most Recent; equal dates fall back to the name, ascending.
        {BrowseSortOption::mostRecent, {popularOld, plainNew, plainNewTwin, undated}, {"a", "c", "b", "0"}},
        {BrowseSortOption::mostPopular, {undated, plainNew, plainNewTwin, popularOld}, {"b", "a", "c", "0"}},
        {BrowseSortOption::popularThisWeek,
         {plainNewTwin, undated, popularOld, plainNew},
         {"b", "a", "c", "0"}},
    };
    for (const Case& one : cases) {
        QList<VistrelRecord> sorted = one.records;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const VistrelRecord& a, const VistrelRecord& b) {
            return precedesInSortOrder(a, b, one.option);
        });
        EXPECT_EQ(names(sorted), one.expected) << qPrintable(toRaw(one.option));
    }
    EXPECT_FALSE(precedesInSortOrder(plainNew, plainNew, BrowseSortOption::mostRecent));
}

TEST(BrowseSearchTermsTest, TextsBecomeSearchContexts)
{
    struct Case {
        std::optional<QString> text;
        std::optional<BrowseSearchContext> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"   ", std::nullopt},
        {"?!-…", std::nullopt},
        {"a b c", std::nullopt},
        {"  Café-Racer!!  ", BrowseSearchContext{"cafe racer", {"cafe", "racer"}}},
        {"the sea", BrowseSearchContext{"the sea", {"sea"}}},
        {"the and", BrowseSearchContext{"the and", {"the", "and"}}},
        {"Blue blue ocean", BrowseSearchContext{"blue blue ocean", {"blue", "ocean"}}},
        {"Don't\tstop\nÉLAN", BrowseSearchContext{"don t stop elan", {"don", "stop", "elan"}}},
        // Any white space separates words, a no-break space as much as a space.
        {QStringLiteral(u"Café\u00a0neon\u3000sea"),
         BrowseSearchContext{"cafe neon sea", {"cafe", "neon", "sea"}}},
        {"x neon", BrowseSearchContext{"x neon", {"neon"}}},
        // Words are measured in the characters typed, not in UTF-16 units or code points.
        {QStringLiteral(u"🌊"), std::nullopt},
        {QStringLiteral(u"🇯🇵 👨‍👩‍👧 𝒜"), std::nullopt},
        {QStringLiteral(u"🌊 neon"), BrowseSearchContext{QStringLiteral(u"🌊 neon"), {"neon"}}},
        {QStringLiteral(u"🌊🌊"), BrowseSearchContext{QStringLiteral(u"🌊🌊"), {QStringLiteral(u"🌊🌊")}}},
        {QStringLiteral(u"가 나무"),
         BrowseSearchContext{QStringLiteral(u"가 나무"), {QStringLiteral(u"나무")}}},
    };
    for (const Case& one : cases) {
        const std::optional<BrowseSearchContext> context = searchTerms(one.text);
        EXPECT_EQ(context.has_value(), one.expected.has_value()) << qPrintable(one.text.value_or("<none>"));
        if (context && one.expected) {
            EXPECT_EQ(context->text, one.expected->text);
            EXPECT_EQ(context->terms, one.expected->terms);
        }
    }
}

TEST(BrowseSearchTermsTest, AsciiTextsNormalizeAsTextsWithOtherLetters)
{
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"  Neon-City!!\t\v x ", "neon city x"},
        {"a$b+c<d=e>f^g`h|i~j", "a$b+c<d=e>f^g`h|i~j"}, // symbols are no punctuation
        {"A_B", "a b"},
        {QStringLiteral(u"\x1c\x1fZ"), QStringLiteral(u"\x1c\x1fz")}, // separators that are no white space
        {"", ""},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(normalizedSearchText(one.text), one.expected) << qPrintable(one.text);
    }
    // Every ASCII character between words, against the same text made non-ASCII by a last word.
    for (char16_t code = 0; code < 0x80; ++code) {
        const QString ascii = QStringLiteral("Ab") + QChar(code) + QStringLiteral("Cd");
        EXPECT_EQ(normalizedSearchText(ascii + QStringLiteral(u" É")),
                  normalizedSearchText(ascii) + QStringLiteral(" e"))
            << int(code);
    }
}

TEST(BrowseSearchTermsTest, RelevanceScoresAndMatches)
{
    const QString text = QStringLiteral("neon city");
    const QStringList terms{"neon", "city"};
    struct Case {
        RecordSpec record;
        int score;
        bool matches;
    };
    const Case cases[] = {
        {{.name = "title", .title = "Neon City Nights"}, 300, true},
        {{.name = "words", .title = "City of neon lights"}, 150, true},
        {{.name = "tag", .title = "Skyline", .tags = {"Neon City"}}, 250, true},
        {{.name = "keyword", .title = "Skyline", .keywords = {"neon city"}}, 200, true},
        {{.name = "tagwords", .title = "Skyline", .tags = {"neonlights", "citywide"}}, 100, true},
        {{.name = "split", .title = "Neon", .tags = {"citywide"}}, 0, true},
        {{.name = "category", .title = "Neon", .category = "city-life"}, 0, true},
        {{.name = "half", .title = "Neon dreams"}, 0, false},
        {{.name = "empty"}, 0, false},
    };
    for (const Case& one : cases) {
        const VistrelRecord record = makeRecord(one.record);
        EXPECT_EQ(relevanceScore(record, text, terms), one.score) << qPrintable(one.record.name);
        EXPECT_EQ(matchesAllSearchTerms(record, terms), one.matches) << qPrintable(one.record.name);
        // A single term never scores.
        EXPECT_EQ(relevanceScore(record, "neon", {"neon"}), 0);
    }
    EXPECT_TRUE(matchesAllSearchTerms(makeRecord({.name = "none"}), {}));
    EXPECT_EQ(searchableWords(makeRecord({.name = "w",
                                          .title = "Café Noir",
                                          .tags = {"Night-Sky"},
                                          .keywords = {"noir", "stars"},
                                          .category = "sci-fi"})),
              (QStringList{"cafe", "noir", "sci", "fi", "night", "sky", "stars"}));
}

TEST(BrowseSearchTermsTest, MatchingAgreesWithTheSearchableWords)
{
    const QList<VistrelRecord> records{
        makeRecord({.name = "plain", .title = "Neon City", .tags = {"Night-Sky"}, .keywords = {"stars"}}),
        makeRecord({.name = "accents", .title = "Café NÉON", .tags = {"Übernight"}, .category = "sci-fi"}),
        makeRecord({.name = "marks", .title = "don't,stop", .keywords = {"A_B", "x\ty"}}),
        makeRecord({.name = "empty"}),
    };
    const QStringList terms[] = {
        {"neon"}, {"ne", "ci"}, {"neonx"}, {"cafe"}, {"uber", "neon"}, {"sci", "fi"}, {"sky"}, {"t"},
        {"don"},  {"b"},        {"y"},     {"É"},    {"stars"},        {""},          {"ABC"}, {"neon "}};
    for (const VistrelRecord& record : records) {
        const QStringList words = searchableWords(record);
        for (const QStringList& wanted : terms) {
            const bool expected = std::all_of(wanted.cbegin(), wanted.cend(), [&words](const QString& term) {
                return std::any_of(words.cbegin(), words.cend(),
                                   [&term](const QString& word) { return word.startsWith(term); });
            });
            EXPECT_EQ(matchesAllSearchTerms(record, wanted), expected) << qPrintable(
                record.recordID().recordName + QLatin1Char(' ') + wanted.join(QLatin1Char(',')));
        }
    }
    EXPECT_TRUE(matchesAllSearchTerms(records[0], {"neon", "sky", "stars"}));
    EXPECT_TRUE(matchesAllSearchTerms(records[1], {"uber", "neon"}));
    EXPECT_FALSE(matchesAllSearchTerms(records[2], {"ab"}));
}

// The Browse page does not check again the term whose keyword prefix the store's query asked for.
TEST(BrowseSearchTermsTest, AKeywordStartingWithAnAsciiTermMatchesIt)
{
    const QString continuations[] = {"",
                                     "s",
                                     "-city",
                                     " city",
                                     "_x",
                                     "ABC",
                                     QStringLiteral(u"\u00e9"),
                                     QStringLiteral(u"\u0301x"),
                                     QStringLiteral(u"\u20dd"),
                                     QStringLiteral(u"\u0130"),
                                     QStringLiteral(u"\u0903"),
                                     "'s"};
    for (const QString term : {"neon", "n", "x9"}) {
        EXPECT_TRUE(keywordPrefixMatchesTerm(term));
        for (const QString& rest : continuations) {
            const VistrelRecord record =
                makeRecord({.name = "k", .title = "Skyline", .keywords = {term + rest}});
            EXPECT_TRUE(matchesAllSearchTerms(record, {term})) << qPrintable(term + rest);
        }
    }
    // Not for a term that composes with what follows it in a keyword.
    const QString syllable = QStringLiteral(u"\uac00");
    EXPECT_FALSE(keywordPrefixMatchesTerm(syllable));
    EXPECT_FALSE(matchesAllSearchTerms(
        makeRecord({.name = "k", .keywords = {syllable + QStringLiteral(u"\u11a8")}}), {syllable}));
}

TEST(BrowseSearchTermsTest, RankingOrdersByScoreThenSortOrderAndLeavesSingleTermsAlone)
{
    const QList<VistrelRecord> records{
        makeRecord(
            {.name = "low-new", .title = "Neon", .tags = {"citywide"}, .popularity = 5, .createdAt = 90}),
        makeRecord({.name = "title", .title = "Neon City", .popularity = 1, .createdAt = 10}),
        makeRecord({.name = "words-popular", .title = "City of neon", .popularity = 8, .createdAt = 20}),
        makeRecord({.name = "words-plain", .title = "City of neon", .popularity = 2, .createdAt = 30}),
        makeRecord(
            {.name = "low-old", .title = "Neon", .tags = {"citywide"}, .popularity = 9, .createdAt = 5}),
    };
    const BrowseSearchContext search{"neon city", {"neon", "city"}};
    EXPECT_EQ(names(rankedByRelevance(records, search, BrowseSortOption::mostPopular)),
              (QStringList{"title", "words-popular", "words-plain", "low-old", "low-new"}));
    EXPECT_EQ(names(rankedByRelevance(records, search, BrowseSortOption::mostRecent)),
              (QStringList{"title", "words-plain", "words-popular", "low-new", "low-old"}));
    EXPECT_EQ(names(rankedByRelevance(records, BrowseSearchContext{"neon", {"neon"}},
                                      BrowseSortOption::mostRecent)),
              names(records));
    EXPECT_EQ(names(rankedByRelevance(records, std::nullopt, BrowseSortOption::mostPopular)), names(records));
}

TEST(BrowseFiltersTest, SummaryNamesOneValueAndCountsSeveral)
{
    struct Case {
        BrowseFilters filters;
        const char* summary;
    };
    const Case cases[] = {
        {{}, "All Vistrels"},
        {{.categories = {VistrelCategory::moviesTv}, .resolutions = {VistrelResolution::fourK}},
         "Movies & TV, 4K"},
        {{.categories = {VistrelCategory::scifi}}, "Sci-Fi"},
        {{.categories = {VistrelCategory::landscape}}, "Landscape"},
        {{.categories = {VistrelCategory::anime, VistrelCategory::music, VistrelCategory::other},
          .formats = {VistrelFormat::standard, VistrelFormat::ultrawide},
          .motionLevels = {MotionLevel::static_}},
         "3 Categories, 2 Formats, Static"},
        {{.formats = {VistrelFormat::ultrawide}}, "Ultrawide"},
        {{.colors = {FilterColor::white, FilterColor::red, FilterColor::black}}, "3 Colors"},
        {{.colors = {FilterColor::teal}, .motionLevels = {MotionLevel::slow, MotionLevel::dynamic}},
         "Teal, 2 Motion Levels"},
        {{.resolutions = {VistrelResolution::hd, VistrelResolution::fiveKPlus},
          .motionLevels = {MotionLevel::medium}},
         "2 Resolutions, Medium"},
        // The sort order is not part of the summary.
        {{.sortOption = BrowseSortOption::popularThisMonth}, "All Vistrels"},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(one.filters.summary(), one.summary);
        EXPECT_EQ(one.filters.hasFilter(), QString(one.summary) != "All Vistrels") << one.summary;
    }
}

TEST(FilterColorTest, NamesColoursHelpAndDotOrder)
{
    struct Case {
        FilterColor color;
        const char* raw;
        const char* name;
        QColor display;
    };
    const Case cases[] = {
        {FilterColor::red, "red", "Red", QColor::fromRgbF(0.9f, 0.2f, 0.2f)},
        {FilterColor::teal, "teal", "Teal", QColor::fromRgbF(0.0f, 0.7f, 0.7f)},
        {FilterColor::brown, "brown", "Brown", QColor::fromRgbF(0.6f, 0.4f, 0.2f)},
        {FilterColor::black, "black", "Black", QColor::fromRgbF(0.15f, 0.15f, 0.15f)},
        {FilterColor::white, "white", "White", QColor::fromRgbF(0.9f, 0.9f, 0.9f)},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(toRaw(one.color), one.raw);
        EXPECT_EQ(fromRaw<FilterColor>(one.raw), one.color);
        EXPECT_EQ(displayName(one.color), one.name);
        EXPECT_EQ(displayColor(one.color), one.display) << one.raw;
        EXPECT_EQ(helpText(one.color), QStringLiteral("Filter by %1 tones").arg(QString(one.raw)));
    }
    EXPECT_EQ(fromRaw<FilterColor>("Red"), std::nullopt);
    const QList<FilterColor> every = allCases<FilterColor>();
    BrowseFilters all;
    all.colors = QSet<FilterColor>(every.cbegin(), every.cend());
    QStringList order;
    for (const FilterColor color : all.colorDots()) {
        order.append(toRaw(color));
    }
    EXPECT_EQ(order, (QStringList{"black", "blue", "brown", "green", "orange", "pink", "purple", "red",
                                  "teal", "white", "yellow"}));
    BrowseFilters chosen;
    chosen.colors = {FilterColor::white, FilterColor::red, FilterColor::black};
    EXPECT_EQ(chosen.colorDots(),
              (QList<FilterColor>{FilterColor::black, FilterColor::red, FilterColor::white}));
}

TEST(TagBlockingTest, BlocksTagsAndKeywordsAlikeOnlyWhenEnabled)
{
    struct Case {
        TagBlocking blocking;
        QStringList tags;
        QStringList keywords;
        bool allowed;
    };
    const TagBlocking on(true, {"Anime Girl", "gore"});
    const Case cases[] = {
        {on, {"anime girl"}, {}, false},
        {on, {}, {"GORE"}, false},
        {on, {"anime"}, {"girl"}, true},
        {on, {}, {}, true},
        {TagBlocking(false, {"gore"}), {"gore"}, {"gore"}, true},
        {TagBlocking(true, {}), {"gore"}, {}, true},
        {TagBlocking(), {"gore"}, {}, true},
    };
    for (const Case& one : cases) {
        VistrelRecord record =
            makeRecord({.name = "r", .title = "Title", .tags = one.tags, .keywords = one.keywords});
        EXPECT_EQ(one.blocking.allows(record), one.allowed)
            << qPrintable(one.tags.join(',') + '|' + one.keywords.join(','));
    }
    EXPECT_TRUE(on.isActive());
    EXPECT_FALSE(TagBlocking(true, {}).isActive());
    EXPECT_FALSE(TagBlocking(false, {"gore"}).isActive());
}
