#include "EmailPredicate.h"
#include "Formatter.h"
#include "PositionalDurationFormatter.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// The formatters read the default locale on every use.
class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

struct NumberCase {
    const NumberFormatter& formatter;
    double value;
    const char* expected;
};

} // namespace

TEST_F(FormatterTest, NumberFormattersShowTheirStyle)
{
    const std::vector<NumberCase> cases{
        {Formatter::unitPercent(), 0.25, "25"},
        {Formatter::unitPercent(), 1.5, "150"}, // the maximum limits reading, not showing
        {Formatter::percentNumber(), 0.25, "25"},
        {Formatter::wholePercent(), 0.256, "26%"},
        {Formatter::wholePercent(), 12.5, "1,250%"},
        {Formatter::percent(), 0.256, "25.6%"},
        {Formatter::percent(), 0.5, "50%"},
        {Formatter::decimal(), 1234.56, "1,234.6"},
        {Formatter::decimal(), 2.0, "2"},
        {Formatter::decimal(), -0.04, "0"},
        {Formatter::decimal(), 0.25, "0.2"}, // halves go to the even digit
        {Formatter::decimal(), 0.45, "0.4"},
        {Formatter::integer(), 1234.5, "1234"},
        {Formatter::integer(), 1235.5, "1236"},
        {Formatter::integer(), -7.0, "-7"},
        {Formatter::colorComponent(), 127.6, "128"},
        {Formatter::colorComponent(), 300, "300"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(c.formatter.string(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST_F(FormatterTest, NumbersThatCannotBeShownGiveNoText)
{
    EXPECT_EQ(Formatter::decimal().string(std::optional<double>()), std::nullopt);
    EXPECT_EQ(Formatter::decimal().string(std::optional<double>(0.5)), "0.5");
    EXPECT_EQ(Formatter::decimal().string(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(Formatter::percent().string(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST_F(FormatterTest, ReadingBackHonoursMinimumAndMaximumInModelUnits)
{
    const std::vector<std::tuple<const NumberFormatter*, QString, std::optional<double>>> cases{
        {&Formatter::unitPercent(), "25", 0.25},          {&Formatter::unitPercent(), "100", 1.0},
        {&Formatter::unitPercent(), "101", std::nullopt}, {&Formatter::unitPercent(), "-1", std::nullopt},
        {&Formatter::colorComponent(), "255", 255.0},     {&Formatter::colorComponent(), "256", std::nullopt},
        {&Formatter::percent(), "25.6%", 0.256},          {&Formatter::percent(), "25.6", 0.256},
        {&Formatter::decimal(), "1,234.5", 1234.5},       {&Formatter::integer(), "seven", std::nullopt},
        {&Formatter::integer(), "", std::nullopt},
    };
    for (const auto& [formatter, text, expected] : cases) {
        const std::optional<double> value = formatter->number(text);
        ASSERT_EQ(value.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_DOUBLE_EQ(*value, *expected) << text.toStdString();
        }
    }
}

TEST_F(FormatterTest, NumbersFollowTheDefaultLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Formatter::decimal().string(1234.56), "1.234,6");
    EXPECT_EQ(Formatter::integer().string(1234.0), "1234");
    EXPECT_EQ(Formatter::decimal().number("1.234,5"), 1234.5);
    EXPECT_EQ(Formatter::measurement().string(5.25, "km"), "5,25 km");
}

TEST_F(FormatterTest, DateTimeUsesItsFixedFormatInLocalTime)
{
    const QDateTime local(QDate(2026, 3, 4), QTime(5, 6, 59), Qt::LocalTime);
    EXPECT_EQ(Formatter::dateTime().string(local), "2026-03-04 05:06");
    EXPECT_EQ(Formatter::dateTime().string(local.toUTC()), "2026-03-04 05:06");
    EXPECT_EQ(Formatter::dateTime().date("2026-03-04 05:06"),
              QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::LocalTime));
    EXPECT_EQ(Formatter::dateTime().date("04.03.2026 05:06"), std::nullopt);
}

TEST_F(FormatterTest, DurationsInDaysHoursAndMinutes)
{
    const std::vector<std::pair<double, const char*>> cases{
        {0, "0 minutes"},
        {29, "0 minutes"},
        {30, "1 minute"},
        {60, "1 minute"},
        {3725, "1 hour, 2 minutes"},
        {7200, "2 hours"},
        {90061, "1 day, 1 hour, 1 minute"},
        {172800 + 180, "2 days, 3 minutes"},
        {-120, "-2 minutes"},
        {1000.0 * 86400, "1,000 days"},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(Formatter::duration().string(seconds), QString::fromUtf8(expected)) << seconds;
    }
    EXPECT_EQ(Formatter::duration().string(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(Formatter::duration().string(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST_F(FormatterTest, ByteCountsInFileAndMemoryUnits)
{
    const std::vector<std::pair<qint64, const char*>> file{
        {0, "Zero KB"},    {1, "1 byte"},           {999, "999 bytes"},
        {1000, "1 KB"},    {1500, "2 KB"},          {999'499, "999 KB"},
        {999'999, "1 MB"}, {1'500'000, "1.5 MB"},   {1'234'567'890, "1.23 GB"},
        {-2, "-2 bytes"},  {-1'500'000, "-1.5 MB"}, {std::numeric_limits<qint64>::max(), "9.22 EB"},
    };
    for (const auto& [bytes, expected] : file) {
        EXPECT_EQ(Formatter::fileByteCount().string(bytes), QString::fromUtf8(expected)) << bytes;
    }
    const std::vector<std::pair<qint64, const char*>> memory{
        {0, "Zero KB"},          {1023, "1,023 bytes"},     {1024, "1 KB"}, {1000 * 1024, "1,000 KB"},
        {1536 * 1024, "1.5 MB"}, {qint64(1) << 30, "1 GB"},
    };
    for (const auto& [bytes, expected] : memory) {
        EXPECT_EQ(Formatter::memoryByteCount().string(bytes), QString::fromUtf8(expected)) << bytes;
    }
}

TEST_F(FormatterTest, MeasurementShowsTheLocalesPreferredUnit)
{
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        double value;
        const char* unit;
        const char* expected;
    };
    const std::vector<Case> cases{
        {QLocale::English, QLocale::UnitedStates, 5.25, "km", "3.262 mi"},
        {QLocale::English, QLocale::UnitedStates, 12000, "m", "39,370.079 ft"},
        {QLocale::English, QLocale::UnitedStates, 50, "cm", "19.685 in"},
        {QLocale::English, QLocale::UnitedStates, 1.23456, "kg", "2.722 lb"},
        {QLocale::English, QLocale::UnitedStates, 20, "°C", "68 °F"},
        {QLocale::English, QLocale::UnitedStates, 300, "K", "80.33 °F"},
        {QLocale::English, QLocale::UnitedStates, 100, "km/h", "62.137 mph"},
        {QLocale::English, QLocale::UnitedStates, 2, "L", "0.528 gal"},
        {QLocale::English, QLocale::UnitedStates, 250, "mL", "8.454 fl oz"},
        {QLocale::English, QLocale::UnitedStates, 5, "mi", "5 mi"},
        {QLocale::English, QLocale::UnitedStates, 12, "px", "12 px"},
        {QLocale::German, QLocale::Germany, 5.25, "km", "5,25 km"},
        {QLocale::German, QLocale::Germany, 1, "mi", "1,609 km"},
        {QLocale::German, QLocale::Germany, 10, "lb", "4,536 kg"},
        {QLocale::German, QLocale::Germany, 68, "°F", "20 °C"},
        {QLocale::German, QLocale::Germany, 300, "K", "26,85 °C"},
        {QLocale::German, QLocale::Germany, 1, "gal", "3,785 L"},
        {QLocale::English, QLocale::UnitedKingdom, 5.25, "km", "3.262 mi"},
        {QLocale::English, QLocale::UnitedKingdom, 100, "km/h", "62.137 mph"},
        {QLocale::English, QLocale::UnitedKingdom, 1.5, "kg", "1.5 kg"},
        {QLocale::English, QLocale::UnitedKingdom, 20, "°C", "20 °C"},
        {QLocale::English, QLocale::UnitedKingdom, 1, "gal", "3.785 L"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.territory));
        EXPECT_EQ(Formatter::measurement().string(c.value, QString::fromUtf8(c.unit)),
                  QString::fromUtf8(c.expected))
            << QLocale().name().toStdString() << ' ' << c.value << ' ' << c.unit;
    }
}

TEST(EmailPredicate, MatchesWholeAddressesOnly)
{
    const std::vector<std::pair<QString, bool>> cases{
        {"jane.doe+tag@example.com", true},
        {"a_b%c@mail-server.example.co", true},
        {"x@example.c", false},
        {"x@example." + QString(65, u'a'), false},
        {"x@example." + QString(64, u'a'), true},
        {"x@example.c0m", false},
        {"x@localhost", false},
        {"x@example.com\n", false},
        {" x@example.com", false},
        {"@example.com", false},
        {"x y@example.com", false},
    };
    for (const auto& [text, matches] : cases) {
        EXPECT_EQ(emailPredicate().match(text).hasMatch(), matches) << text.toStdString();
    }
}

TEST(PositionalDurationFormatterTest, MinutesHoldTheWholeDurationToTheSecond)
{
    const PositionalDurationFormatter padded;
    PositionalDurationFormatter unpadded;
    unpadded.padsMinutes = false;
    const struct {
        double seconds;
        const char* padded;
        const char* unpadded;
    } cases[]{
        {0, "00:00", "0:00"},     {9, "00:09", "0:09"},
        {59, "00:59", "0:59"},    {60, "01:00", "1:00"},
        {65, "01:05", "1:05"},    {3605, "60:05", "60:05"},
        {3725, "62:05", "62:05"}, {12.4, "00:12", "0:12"},
        {59.6, "01:00", "1:00"},  {std::nan(""), "0:00", "0:00"},
        {-1, "0:00", "0:00"},     {std::numeric_limits<double>::infinity(), "0:00", "0:00"},
        {1e300, "0:00", "0:00"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(padded.displayString(testCase.seconds), QString::fromLatin1(testCase.padded))
            << testCase.seconds;
        EXPECT_EQ(unpadded.displayString(testCase.seconds), QString::fromLatin1(testCase.unpadded))
            << testCase.seconds;
    }
    EXPECT_FALSE(padded.string(std::nan("")));
}
