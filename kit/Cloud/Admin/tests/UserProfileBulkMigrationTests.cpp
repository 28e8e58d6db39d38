#include "AdminJobTest.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "UserIdFile.h"
#include "UserProfileBulkMigration.h"
#include "UserProfileBulkMigrationError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class MigrationTest : public AdminJobTest {
protected:
    UserProfileBulkMigration::Summary migrateFile(const QString& text)
    {
        return awaitTask(migration_.migrateUsers(writeFile("users.txt", text.toUtf8()), collectReports()));
    }
    bool hasProfile(const QString& user)
    {
        try {
            container_->embedded().fetch(CloudRecordID{"profile-" + user});
            return true;
        } catch (const CloudError&) {
            return false;
        }
    }
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList lines;
        for (const QString& line : printed_) {
            if (line.startsWith(prefix)) {
                lines.append(line);
            }
        }
        return lines;
    }

    UserProfileBulkMigration migration_{manager_};
};

TEST_F(MigrationTest, TheFileRulesKeepOnlyTrimmedNamesOutsideComments)
{
    EXPECT_EQ(
        UserIdFile::parse("\n   \t\n# all\n  // also\n\t# too\n_a#b\r\n  _with inner space \r\n_c\u2028_d"),
        QStringList({"_a#b", "_with inner space", "_c", "_d"}));

    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Refused {
        const char* name;
        QString path;
    };
    const Refused refused[] = {
        {"invalid UTF-8", writeFile("bad.txt", QByteArray("_a\n\xff\xfe_b\n"))},
        {"a FIFO", fifo},
        {"17 MiB", writeFile("big.txt", QByteArray(17 * 1024 * 1024, 'a'))},
        {"missing", path("missing.txt")},
    };
    for (const Refused& one : refused) {
        printed_.clear();
        reports_.clear();
        try {
            awaitTask(migration_.migrateUsers(one.path, collectReports()));
            ADD_FAILURE() << one.name << " was read";
        } catch (const UserProfileBulkMigrationError& error) {
            EXPECT_EQ(error.localizedDescription(), "Failed to read file") << one.name;
            EXPECT_EQ(error.code(), 1);
        }
        EXPECT_EQ(printed_, QStringList({"🔄 Starting migration from file: " + one.path})) << one.name;
        EXPECT_EQ(reports_, QStringList({"Reading user IDs from file..."})) << one.name;
    }

    printed_.clear();
    reports_.clear();
    const auto summary = migrateFile("\n \t \n# nobody\n");
    EXPECT_TRUE(printedLine("🔄 Found 0 user IDs in file"));
    EXPECT_TRUE(printedLine("   - Newly migrated: 0"));
    EXPECT_TRUE(printedLine("   - Failed: 0"));
    EXPECT_FALSE(printedLine("   - Failed IDs:"));
    EXPECT_EQ(reports_.last(), "Migration complete! Migrated: 0, Already existed: 0, Failed: 0");
    EXPECT_TRUE(summary.failedIds.isEmpty());
}

TEST_F(MigrationTest, FailedUsersAreListedUpToTenAndReportsSkipAFailedTenth)
{
    struct Case {
        int failing;
        QStringList tail;
    };
    const Case cases[] = {{25, {"      ... and 15 more"}}, {10, {}}, {0, {}}};
    for (const Case& one : cases) {
        printed_.clear();
        reports_.clear();
        QStringList names;
        for (int i = 0; i < one.failing; ++i) {
            names.append(QStringLiteral("_missing%1").arg(i));
        }
        const auto summary = migrateFile(names.join('\n'));
        EXPECT_EQ(summary.failedIds, names);
        EXPECT_EQ(linesStartingWith("      • ").size(), std::min(one.failing, 10)) << one.failing;
        EXPECT_EQ(linesStartingWith("      ... and").size(), one.tail.size()) << one.failing;
        if (!one.tail.isEmpty()) {
            EXPECT_TRUE(printedLine(one.tail.first()));
        }
        EXPECT_EQ(printedLine("   - Failed IDs:"), one.failing > 0);
    }

    QStringList twenty;
    for (int i = 1; i <= 20; ++i) {
        const QString user = QStringLiteral("_t%1").arg(i);
        if (i != 10) {
            builder_->addLegacyUser(user, {"v-0000"}, {});
        }
        twenty.append(user);
    }
    reports_.clear();
    migrateFile(twenty.join('\n'));
    EXPECT_FALSE(reports_.contains("Migrated 10/20 users..."));
    EXPECT_TRUE(reports_.contains("Migrated 20/20 users..."));
}

TEST_F(MigrationTest, AMigratedProfileBelongsToItsUserAndAnExistingOneIsLeftAlone)
{
    builder_->addVistrels("v", 2);
    builder_->addLegacyUser("_carol", {"v-0000", "v-0000"}, {"v-0001"});
    builder_->addProfile("_dave", "Dave", true, {}, {"v-0001"});
    builder_->addLegacyUser("_dave", {"v-0000"}, {});
    CloudRecord noLists("Users", CloudRecordID{"_erin"});
    container_->embedded().setCurrentUserRecordName("_erin");
    container_->embedded().save(noLists);
    container_->embedded().setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());

    const auto summary = migrateFile("_carol\n_dave\n_erin\n_carol\n");
    EXPECT_EQ(summary.newlyMigrated, 2);
    EXPECT_EQ(summary.alreadyMigrated, 2);
    EXPECT_TRUE(printedLine("   - Library: 2 items"));
    EXPECT_TRUE(printedLine("   - Library: 0 items"));
    const CloudRecord carol = container_->embedded().fetch(CloudRecordID{"profile-_carol"});
    EXPECT_EQ(carol.creatorUserRecordID(), CloudRecordID{"_carol"});
    EXPECT_EQ(UserProfileRecord(carol).library().size(), 2) << "duplicates kept";
    EXPECT_EQ(UserProfileRecord(carol).user()->recordID, CloudRecordID{"_carol"});
    const CloudRecord dave = container_->embedded().fetch(CloudRecordID{"profile-_dave"});
    EXPECT_EQ(UserProfileRecord(dave).library().first().recordID.recordName, "v-0001") << "left alone";

    // Carol, not an administrator, keeps her own migrated profile through the application's manager.
    container_->signIn("_carol");
    Preferences preferences("com.norvane.Vistrel");
    UserProfileMigration profileMigration(manager_, preferences);
    ProfileManager profile(manager_, profileMigration);
    awaitTask(profile.addFavorite("v-0000"));
    const UserProfileRecord saved(container_->embedded().fetch(CloudRecordID{"profile-_carol"}));
    EXPECT_EQ(saved.favorites().size(), 2);
}

TEST_F(MigrationTest, SubmissionAuthorsAreMigratedOnceAndTheStatusCountsEveryProfile)
{
    builder_->addLegacyUser("_sam", {}, {"v-0000"});
    builder_->addSubmission("_sam", SubmissionStatus::pending, "a");
    builder_->addSubmission("_sam", SubmissionStatus::pending, "b");
    CloudRecord anonymous("Submission");
    container_->embedded().save(anonymous);
    const auto summary = awaitTask(migration_.migrateAllUsers(collectReports()));
    EXPECT_TRUE(printedLine("🔄 Found 1 users from Submissions"));
    EXPECT_EQ(summary.newlyMigrated, 1);
    EXPECT_TRUE(hasProfile("_sam"));

    QList<CloudRecord> profiles;
    for (int i = 0; i < 999; ++i) {
        profiles.append(CloudRecord("UserProfile", CloudRecordID{QStringLiteral("profile-_bulk%1").arg(i)}));
    }
    for (qsizetype start = 0; start < profiles.size(); start += 400) {
        container_->embedded().modify(profiles.mid(start, 400), {});
    }
    printed_.clear();
    EXPECT_EQ(awaitTask(migration_.checkMigrationStatus(collectReports())), 1000);
    EXPECT_EQ(printed_, QStringList({"📊 Migration Status:", "   - UserProfile records: 1000"}));
    EXPECT_EQ(reports_.last(), "Found 1000 migrated UserProfile records");
}

} // namespace
