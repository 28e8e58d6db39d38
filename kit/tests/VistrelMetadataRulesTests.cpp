#include "VistrelMetadataRules.h"

#include <gtest/gtest.h>

using Rules = VistrelMetadataRules;

TEST(VistrelMetadataRules, SanitizedTags)
{
    const QString decomposed = QStringLiteral("cafe\u0301");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("nature, calm"), QStringLiteral("nature,calm")},
        {QStringLiteral("nature,calm2,sky"), QStringLiteral("nature,sky")},
        {QStringLiteral("Calm,calm"), QStringLiteral("Calm,calm")},
        {QStringLiteral("sci-fi,space"), QStringLiteral("space")},
        {QStringLiteral("a,abcdefghijklmnopqrst,abcdefghijklmnopqrstu"),
         QStringLiteral("abcdefghijklmnopqrst")},
        {QStringLiteral("one,two,three,four,five,six"), QStringLiteral("one,two,three,four,five")},
        {QStringLiteral("sky,sea,sky"), QStringLiteral("sky,sea")},
        {QStringLiteral("it's,fine\ttab,ok"), QStringLiteral("ok")},
        {QStringLiteral("caf\u00e9,") + decomposed, QStringLiteral("caf\u00e9,") + decomposed},
        {QStringLiteral("sun,\U0001F600\U0001F600,moon"), QStringLiteral("sun,moon")},
        {QString(), QString()},
    };
    for (const auto& [input, stored] : cases) {
        EXPECT_EQ(Rules::sanitizedTags(input), stored) << input.toStdString();
    }
}

TEST(VistrelMetadataRules, OnlyTheFirstHundredCharactersOfTheTagsAreRead)
{
    // 98 characters of padding commas, then "ab" ends exactly at 100 and "cd" starts beyond it.
    const QString text = QString(97, QLatin1Char(',')) + QStringLiteral(",abcd");
    EXPECT_EQ(Rules::sanitizedTags(text), QStringLiteral("ab"));
    // The hundred are characters as seen: an emoji of two UTF-16 units counts once.
    const QString emoji = QStringLiteral("\U0001F600");
    QString wide;
    for (int i = 0; i < 97; ++i) {
        wide += emoji;
    }
    EXPECT_EQ(Rules::sanitizedTags(wide + QStringLiteral(",abcd")), QStringLiteral("ab"));
}

TEST(VistrelMetadataRules, NormalizedLinkURL)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("example.com/page"), QStringLiteral("https://example.com/page")},
        {QStringLiteral("http://example.com"), QStringLiteral("https://example.com")},
        {QStringLiteral("https://example.com"), QStringLiteral("https://example.com")},
        {QStringLiteral("://example.com"), QStringLiteral("https://example.com")},
        {QStringLiteral("  example.com \n"), QStringLiteral("https://example.com")},
        {QStringLiteral("http://a.com/?u=http://b"), QStringLiteral("https://a.com/?u=http://b")},
        {QStringLiteral("ftp://example.com"), QString()},
        {QStringLiteral("https://"), QString()},
        {QStringLiteral("HTTP://example.com"), QStringLiteral("HTTP://example.com")},
    };
    for (const auto& [input, stored] : cases) {
        EXPECT_EQ(Rules::normalizedLinkURL(input), stored) << input.toStdString();
    }
}

TEST(VistrelMetadataRules, CanPublish)
{
    const auto category = std::optional(VistrelCategory::landscape);
    const QString tags = QStringLiteral("sky,sea");
    EXPECT_TRUE(Rules::canPublish(QStringLiteral("Dawn"), category, tags, QString()));
    EXPECT_TRUE(Rules::canPublish(QStringLiteral("Dawn"), category, tags, QStringLiteral("https://a.com")));
    EXPECT_FALSE(Rules::canPublish(QStringLiteral("   \n"), category, tags, QString()));
    EXPECT_FALSE(Rules::canPublish(QStringLiteral("Dawn"), std::nullopt, tags, QString()));
    EXPECT_FALSE(Rules::canPublish(QStringLiteral("Dawn"), category, QStringLiteral("sky"), QString()));
    EXPECT_FALSE(
        Rules::canPublish(QStringLiteral("Dawn"), category, QStringLiteral("a,b,c,d,e,f"), QString()));
    EXPECT_TRUE(Rules::canPublish(QStringLiteral("Dawn"), category, QStringLiteral(" a ,\tb,, "), QString()));
    EXPECT_FALSE(Rules::canPublish(QStringLiteral("Dawn"), category, tags, QStringLiteral("ftp://a.com")));
}

TEST(VistrelMetadataRules, LeadingCharactersCountWhatTheUserSees)
{
    const QString decomposed = QStringLiteral("e\u0301");
    EXPECT_EQ(Rules::leadingCharacters(QString(150, QLatin1Char('x')), 100), QString(100, QLatin1Char('x')));
    EXPECT_EQ(Rules::leadingCharacters(decomposed + decomposed + QStringLiteral("x"), 2),
              decomposed + decomposed);
    EXPECT_EQ(Rules::leadingCharacters(QStringLiteral("ab"), 20), QStringLiteral("ab"));
    EXPECT_EQ(Rules::characterCount(QStringLiteral("\U0001F600") + decomposed), 2);
}

TEST(VistrelMetadataRules, CategoryIdentifiers)
{
    EXPECT_EQ(Rules::categoryIdentifier(VistrelCategory::moviesTv), QStringLiteral("movies-tv"));
    EXPECT_EQ(Rules::categoryIdentifier(VistrelCategory::scifi), QStringLiteral("sci-fi"));
    EXPECT_EQ(Rules::displayName(VistrelCategory::moviesTv), QStringLiteral("Movies & TV"));
    EXPECT_EQ(Rules::displayName(VistrelCategory::scifi), QStringLiteral("Sci-Fi"));
    EXPECT_EQ(Rules::categoryForIdentifier(QStringLiteral("sci-fi")), VistrelCategory::scifi);
    EXPECT_EQ(Rules::categoryForIdentifier(QStringLiteral("Landscape")), std::nullopt);
    EXPECT_EQ(Rules::categoryForIdentifier(std::nullopt), std::nullopt);
}
