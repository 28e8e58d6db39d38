#include "AppLogger.h"
#include "ModerationService.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const std::optional<QString> noCategory;

class ModerationTagsTest : public ::testing::Test {
protected:
    ModerationTagsTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines << entry.line; });
    }
    ~ModerationTagsTest() override { AppLogger::setSink({}); }

    static QSet<QString> keywordSet(const QStringList& keywords)
    {
        return {keywords.begin(), keywords.end()};
    }

    QStringList lines;
};

TEST_F(ModerationTagsTest, NormalizeTagsCleansAndCombinesAnimeGirl)
{
    const QString eAcute = QStringLiteral("caf\u00e9");
    const QString eCombining = QStringLiteral("cafe\u0301");
    const struct {
        const char* name;
        QStringList tags;
        std::optional<QString> category;
        QStringList expected;
    } cases[] = {
        {"collapses and drops empty and repeated",
         {"  Neon   City ", "neon city", "", "   "},
         noCategory,
         {"neon city"}},
        {"tabs and line breaks are whitespace",
         {"blue\tsky\n", "\u2003red\u00a0sun\u0085"},
         noCategory,
         {"blue sky", "red sun"}},
        {"first repeat keeps its place",
         {"Blue Sky", "sunset", "blue  sky"},
         noCategory,
         {"blue sky", "sunset"}},
        {"canonically equivalent repeats", {eAcute, eCombining}, noCategory, {eAcute}},
        {"both tags and the category", {"Anime", "cute", "Girl"}, QString("anime"), {"anime girl", "cute"}},
        {"category alone makes anime", {"cute", "girl"}, QString("Anime"), {"cute", "anime girl"}},
        {"category with blanks is collapsed",
         {"cute", "girl"},
         QString("  ANIME \t"),
         {"cute", "anime girl"}},
        {"no category, no anime", {"cute", "girl"}, noCategory, {"cute", "girl"}},
        {"only a category equal to anime counts", {"cute", "girl"}, QString("anime girl"), {"cute", "girl"}},
        {"no girl", {"anime", "cute"}, noCategory, {"anime", "cute"}},
        {"combined tag already there",
         {"girl", "anime girl", "sunset"},
         noCategory,
         {"anime girl", "sunset"}},
        {"combined tag alone", {"anime girl"}, noCategory, {"anime girl"}},
        {"group members later in the list",
         {"sunset", "Girl", "city", "ANIME"},
         noCategory,
         {"sunset", "anime girl", "city"}},
        {"category is never added", {"night"}, QString("landscape"), {"night"}},
        {"nothing in, nothing out", {}, QString("anime"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModerationService::normalizeTags(c.tags, c.category), c.expected);
        // The result is already normal: a second pass changes nothing.
        EXPECT_EQ(ModerationService::normalizeTags(c.expected, c.category), c.expected);
    }
}

TEST_F(ModerationTagsTest, ExtractKeywordsKeepsTermsAndTheirCleanedForms)
{
    const struct {
        const char* name;
        QString title;
        QStringList tags;
        std::optional<QString> category;
        QStringList expected;
    } cases[] = {
        {"title, tag and category",
         "The Caf\u00e9",
         {"Night-Sky"},
         QString("landscape"),
         {"the caf\u00e9", "the cafe", "caf\u00e9", "cafe", "landscape", "night-sky", "nightsky"}},
        {"a term with punctuation keeps both forms",
         "the, end",
         {},
         QString("xx"),
         {"the, end", "the end", "the,", "the", "end", "xx"}},
        {"single-word tag counted once", "", {"Ocean"}, QString("sea"), {"sea", "ocean"}},
        {"stop words and one-character terms dropped",
         "A walk by the sea",
         {"of", "x"},
         QString("c"),
         {"a walk by the sea", "walk", "sea"}},
        {"length in graphemes", "e\u0301", {"\U0001F469\u200D\U0001F4BB"}, QString("ok"), {"ok"}},
        {"combining accent equals the precomposed form",
         "cafe\u0301 caf\u00e9",
         {},
         QString("xx"),
         {"cafe\u0301 caf\u00e9", "cafe cafe", "cafe\u0301", "cafe", "xx"}},
        {"category is not split", "", {}, QString("Night City"), {"night city"}},
        {"whitespace trimmed from the cleaned form only", "", {"( x"}, QString("xx"), {"xx", "( x", "x"}},
        {"punctuation outside the basic plane",
         "",
         {"ab\U0001039F"},
         QString("xx"),
         {"xx", "ab\U0001039F", "ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList keywords = ModerationService::extractKeywords(c.title, c.tags, c.category);
        EXPECT_EQ(keywords, c.expected);
        EXPECT_EQ(ModerationService::extractKeywords(c.title, c.tags, c.category), keywords);
    }
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(ModerationTagsTest, MissingCategoryIsLoggedAndSkipped)
{
    EXPECT_EQ(ModerationService::extractKeywords("x", {}, noCategory), QStringList());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith("Extracting keywords, but category identifier was missing"))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains("ModerationService")) << lines.first().toStdString();

    EXPECT_EQ(keywordSet(ModerationService::extractKeywords("Rain", {"storm"}, noCategory)),
              QSet<QString>({"rain", "storm"}));
    EXPECT_EQ(lines.size(), 2);
}

} // namespace
