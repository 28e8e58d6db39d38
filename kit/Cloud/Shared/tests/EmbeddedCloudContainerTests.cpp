#include "CloudError.h"
#include "CloudRecord.h"
#include "EmbeddedCloudContainer.h"
#include "EnvironmentOverride.h"
#include "FaultInjectingCloudDatabase.h"
#include "SqliteCloudDatabase.h"
#include "TemporaryFolderTest.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using EmbeddedCloudContainerTest = TemporaryFolderTest;

std::optional<CloudError::Code> saveError(CloudDatabase& database, const QString& type, const QString& name)
{
    try {
        database.save(CloudRecord(type, CloudRecordID{name}));
    } catch (const CloudError& error) {
        return error.errorCode();
    }
    return std::nullopt;
}

} // namespace

// A user who saves "period-2099-01-01" or a catalog page would steer what everyone is shown.
TEST_F(EmbeddedCloudContainerTest, OnlyAnAdministratorCreatesTheCatalogAndItsStatistics)
{
    EmbeddedCloudContainer container(CloudContainer::defaultIdentifier(), path(QStringLiteral("cloud")));
    CloudDatabase& database = container.publicCloudDatabase();
    const QStringList reserved = EmbeddedCloudContainer::administratorCreatedRecordTypes();
    ASSERT_TRUE(reserved.contains(QStringLiteral("PeriodStats")));
    ASSERT_TRUE(reserved.contains(QStringLiteral("TrendingHistory")));
    for (const QString& type : reserved) {
        SCOPED_TRACE(type.toStdString());
        EXPECT_EQ(saveError(database, type, QStringLiteral("period-2099-01-01")),
                  CloudError::Code::permissionFailure);
    }
    for (const QString& type : {QStringLiteral("Submission"), QStringLiteral("UserProfile")}) {
        SCOPED_TRACE(type.toStdString());
        EXPECT_EQ(saveError(database, type, QStringLiteral("users-own-") + type), std::nullopt);
    }

    SqliteCloudDatabase& embedded = container.container().embeddedDatabase();
    embedded.setAdministratorRecordNames({embedded.currentUserRecordID().recordName});
    EXPECT_EQ(saveError(database, QStringLiteral("PeriodStats"), QStringLiteral("period-2024-01-01")),
              std::nullopt);
}

TEST_F(EmbeddedCloudContainerTest, TheDeveloperDelayIsAWholeNumberOfMillisecondsAboveZero)
{
    const struct {
        const char* value;
        std::optional<std::chrono::milliseconds> delay;
    } cases[] = {
        {"1500", std::chrono::milliseconds(1500)}, {" 40 ", std::chrono::milliseconds(40)},
        {"0", std::nullopt},   {"-3", std::nullopt}, {"1.5", std::nullopt}, {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const EnvironmentOverride environment("VISTREL_CLOUD_DELAY_MS", c.value);
        EXPECT_EQ(EmbeddedCloudContainer::answerDelay(), c.delay) << c.value;
    }
}

TEST_F(EmbeddedCloudContainerTest, WithTheDeveloperDelayEveryAnswerWaitsBehindTheFaultWrapper)
{
    {
        EmbeddedCloudContainer plain(CloudContainer::defaultIdentifier(), path(QStringLiteral("cloud")));
        EXPECT_EQ(dynamic_cast<FaultInjectingCloudDatabase*>(&plain.publicCloudDatabase()), nullptr);
    }
    const EnvironmentOverride environment("VISTREL_CLOUD_DELAY_MS", "300");
    EmbeddedCloudContainer container(CloudContainer::defaultIdentifier(), path(QStringLiteral("cloud")));
    CloudDatabase& database = container.publicCloudDatabase();
    ASSERT_NE(dynamic_cast<FaultInjectingCloudDatabase*>(&database), nullptr);
    EXPECT_EQ(&container.publicCloudDatabase(), &database);
    database.save(CloudRecord(QStringLiteral("Submission"), CloudRecordID{QStringLiteral("late")}));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(database.fetch(CloudRecordID{QStringLiteral("late")}).recordID().recordName, "late");
    EXPECT_GE(timer.elapsed(), 300);
    // The roles still hold behind the wrapper.
    EXPECT_EQ(saveError(database, QStringLiteral("PeriodStats"), QStringLiteral("period-2099-01-01")),
              CloudError::Code::permissionFailure);
}

// The rule is stored in the file, so another program (here a bare database on the same folder) applies it.
TEST_F(EmbeddedCloudContainerTest, APrivateProfileShowsOtherUsersOnlyThatItIsPrivate)
{
    EmbeddedCloudContainer container(CloudContainer::defaultIdentifier(), path(QStringLiteral("cloud")));
    CloudDatabase& database = container.publicCloudDatabase();
    CloudRecord profile(QStringLiteral("UserProfile"), CloudRecordID{QStringLiteral("profile-bob")});
    profile.setValue(QStringLiteral("public"), CloudValue(qint64(0)));
    profile.setValue(QStringLiteral("displayName"), CloudValue(QStringLiteral("Bob")));
    profile.setValue(QStringLiteral("user"), CloudValue(CloudReference{CloudRecordID{QStringLiteral("bob")}}));
    container.container().embeddedDatabase().setCurrentUserRecordName(QStringLiteral("bob"));
    database.save(profile);

    SqliteCloudDatabase other(path(QStringLiteral("cloud")));
    other.setCurrentUserRecordName(QStringLiteral("alice"));
    QStringList keys = other.fetch(CloudRecordID{QStringLiteral("profile-bob")}).allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("public"), QStringLiteral("user")}));
    other.setCurrentUserRecordName(QStringLiteral("bob"));
    EXPECT_EQ(other.fetch(CloudRecordID{QStringLiteral("profile-bob")}).get<QString>(QStringLiteral("displayName")),
              QStringLiteral("Bob"));
}

// The delay stands in for a slow network; the calls still reach the same database.
TEST_F(EmbeddedCloudContainerTest, ADelayFromTheEnvironmentPutsAWaitingDatabaseInFront)
{
    for (const QByteArray& delay : {QByteArray("0"), QByteArray("5")}) {
        SCOPED_TRACE(delay.toStdString());
        environment_.set("VISTREL_CLOUD_DELAY_MS", delay);
        EmbeddedCloudContainer container(CloudContainer::defaultIdentifier(), path(QStringLiteral("cloud")));
        CloudDatabase& database = container.publicCloudDatabase();
        EXPECT_EQ(&database == &container.container().embeddedDatabase(), delay == "0");
        const CloudRecordID id{QStringLiteral("record-") + QString::fromLatin1(delay)};
        database.save(CloudRecord(QStringLiteral("Submission"), id));
        EXPECT_EQ(container.container().embeddedDatabase().fetch(id).recordID(), id);
    }
}
