#include "AppLogger.h"

#include "Error.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

class NamedError : public Error {
public:
    explicit NamedError(QString description) : description_(std::move(description)) {}
    QString localizedDescription() const override { return QStringLiteral("Something broke."); }
    QString typeName() const override { return QStringLiteral("NamedError"); }
    QString description() const override { return description_; }

private:
    QString description_;
};

class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = AppLogger::configuration();
        AppLogger::setSink([this](const AppLogger::Entry& entry) { entries_.push_back(entry); });
    }
    void TearDown() override
    {
        AppLogger::setSink({});
        AppLogger::configure(saved_.subsystem, saved_.role.value_or(QString()), saved_.category);
        for (auto type : {AppLogger::LogType::debug, AppLogger::LogType::info, AppLogger::LogType::defaultType,
                          AppLogger::LogType::error, AppLogger::LogType::fault}) {
            AppLogger::setTypeEnabled(type, true);
        }
    }
    QString lastLine() const { return entries_.empty() ? QString() : entries_.back().line; }

    AppLogger::Configuration saved_;
    std::vector<AppLogger::Entry> entries_;
};

void save()
{
    AppLogger::warning(QStringLiteral("disk full"));
}

} // namespace

TEST_F(AppLoggerTest, EveryLevelHasItsFormAndType)
{
    const struct {
        void (*call)(const QString&, AppLogger::Location);
        const char* prefix;
        bool located;
        AppLogger::LogType type;
    } cases[] = {
        {&AppLogger::debug, "\U0001F41E", true, AppLogger::LogType::debug},
        {&AppLogger::info, "", false, AppLogger::LogType::info},
        {&AppLogger::notice, "\U0001F4E2", false, AppLogger::LogType::defaultType},
        {&AppLogger::warning, "\u26A0\uFE0F", true, AppLogger::LogType::error},
        {&AppLogger::error, "\u274C", true, AppLogger::LogType::error},
        {&AppLogger::critical, "\U0001F525", true, AppLogger::LogType::fault},
    };
    for (const auto& c : cases) {
        const auto location = AppLogger::Location::current();
        c.call(QStringLiteral("hello"), location);
        QString expected = QStringLiteral("[main] ");
        if (*c.prefix) {
            expected += QString::fromUtf8(c.prefix) + QLatin1Char(' ');
            if (c.located) {
                expected += QStringLiteral("[AppLoggerTests.cpp:%1] ").arg(location.line()) +
                            QStringLiteral("AppLoggerTest_EveryLevelHasItsFormAndType_Test::TestBody() ");
            }
        }
        EXPECT_EQ(lastLine(), expected + QStringLiteral("hello")) << c.prefix;
        EXPECT_EQ(entries_.back().type, c.type);
        EXPECT_EQ(entries_.back().category, QStringLiteral("main"));
    }
}

TEST_F(AppLoggerTest, WarningShowsFileLineAndFunction)
{
    save();
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("[main] \u26A0\uFE0F [AppLoggerTests.cpp:")));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("] {anonymous}::save() disk full"))) << lastLine().toStdString();
}

TEST_F(AppLoggerTest, TagsFollowRoleCategoryAndFlow)
{
    EXPECT_EQ(AppLogger::formatTags(std::nullopt, QStringLiteral("main"), std::nullopt), QStringLiteral("[main] "));
    EXPECT_EQ(AppLogger::formatTags(QStringLiteral("role"), QStringLiteral("category"), QStringLiteral("name")),
              QStringLiteral("[role][category][flow:name] "));
    EXPECT_EQ(AppLogger::formatTags(QString(), QString(), QString()), QString());

    AppLogger::info(QStringLiteral("m"), QStringLiteral("sync"), QString());
    EXPECT_EQ(lastLine(), QStringLiteral("[sync] m"));
    EXPECT_EQ(entries_.back().category, QStringLiteral("sync"));

    AppLogger::configure(std::nullopt, QStringLiteral("role"));
    AppLogger::info(QStringLiteral("m"));
    EXPECT_EQ(lastLine(), QStringLiteral("[role][main] m"));

    AppLogger::configure(std::nullopt, QString(), QString());
    AppLogger::info(QStringLiteral("m"));
    EXPECT_EQ(lastLine(), QStringLiteral("m"));
    AppLogger::notice(QStringLiteral("m"));
    EXPECT_EQ(lastLine(), QStringLiteral("\U0001F4E2 m"));
}

TEST_F(AppLoggerTest, ErrorValuesNameTheirType)
{
    AppLogger::error(NamedError(QStringLiteral("NamedError")));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral(
        "NamedError: Error Domain=NamedError Code=0 \"Something broke.\" "
        "UserInfo={NSLocalizedDescription=Something broke.}")))
        << lastLine().toStdString();
    AppLogger::error(NamedError(QStringLiteral("broken(reason: 1)")));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("NamedError: broken(reason: 1) \u2013 Something broke.")));
    EXPECT_EQ(AppLogger::errorMessage(std::runtime_error("bad")), QStringLiteral("std::runtime_error: bad \u2013 bad"));
}

TEST_F(AppLoggerTest, LogErrorsSwallowsAndLogsWithTheCallersLocation)
{
    const auto location = AppLogger::Location::current();
    AppLogger::logErrors([] { throw NamedError(QStringLiteral("x")); }, location);
    ASSERT_EQ(entries_.size(), 1u);
    EXPECT_EQ(entries_.back().type, AppLogger::LogType::error);
    EXPECT_EQ(entries_.back().lineNumber, int(location.line()));
    AppLogger::logErrors([] {});
    EXPECT_EQ(entries_.size(), 1u);
}

TEST_F(AppLoggerTest, DisabledTypeWritesNothing)
{
    AppLogger::setTypeEnabled(AppLogger::LogType::debug, false);
    AppLogger::debug(QStringLiteral("quiet"));
    EXPECT_TRUE(entries_.empty());
    AppLogger::info(QStringLiteral("loud"));
    EXPECT_EQ(entries_.size(), 1u);
}

TEST(AppLoggerConfiguration, UsesTheFallbackSubsystemOutsideABundle)
{
    EXPECT_EQ(AppLogger::configuration().subsystem, QStringLiteral("com.norvane.app"));
    EXPECT_EQ(AppLogger::configuration().category, QStringLiteral("main"));
}
