#include "AppLogger.h"

#include <gtest/gtest.h>
#include <vector>

// Registrations last for the process and are keyed by source file, so this test has a file of its own.
namespace {

class AppLoggerEmojiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { entries_.push_back(entry); });
    }
    void TearDown() override { AppLogger::setSink({}); }
    QString lastLine() const { return entries_.empty() ? QString() : entries_.back().line; }

    std::vector<AppLogger::Entry> entries_;
};

} // namespace

TEST_F(AppLoggerEmojiTest, RegisteredEmojiWinsEvenWhenEmpty)
{
    const QString file = QString::fromUtf8(AppLogger::Location::current().file_name());
    AppLogger::setEmoji(QStringLiteral("🎬"), file);
    AppLogger::setEmoji(QStringLiteral("🧪"), file);
    AppLogger::info(QStringLiteral("a"));
    EXPECT_EQ(lastLine(), QStringLiteral("[main] 🧪 a"));
    EXPECT_EQ(AppLogger::emoji(file), QStringLiteral("🧪"));

    AppLogger::setEmoji(QString(), file);
    AppLogger::error(QStringLiteral("b"));
    EXPECT_EQ(lastLine(), QStringLiteral("[main] b"));
    AppLogger::notice(QStringLiteral("c"));
    EXPECT_EQ(lastLine(), QStringLiteral("[main] c"));
}
